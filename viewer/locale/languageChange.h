#pragma once
// The language change: the menu bar of the chosen language, its translation file, and applying
// the active translation file to the windows, the menu bar and the message strings.

#include "viewer/locale/LocaleHost.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::locale {

// Shows the menu of `code` (English: menu 107); true when a new menu bar was made, false when
// the code names no language, its menu is already shown, or the bar cannot be made.
bool switchMenuBar(LocaleHost& host, std::string_view code);

// The ANSI device path of the language's translation file: in the install folder's "emn"
// folder, else in the program-files folder's; nothing when neither opens.
std::optional<std::string> locateTranslationFile(LocaleHost& host, std::string_view code);

// Looks for the language's file; with `apply`, makes the language current and applies it.
// A missing file shows a message owned by `owner` and changes nothing.
bool changeLanguage(LocaleHost& host, platform::qt::Window& owner, std::string_view code,
                    const std::u16string& displayName, bool apply);

// The user's choice in the language dialog: changeLanguage with `apply`, and, when the language
// became current, the choice remembered for the next start.
bool chooseLanguage(LocaleHost& host, platform::qt::Window& owner, std::string_view code,
                    const std::u16string& displayName);

// At start, once the main window exists: the language the user chose last, else the first of
// the desktop's languages (locale names, most wanted first) that the table has; English when
// neither names a language whose translation file is found. Shows nothing.
void applyStartLanguage(LocaleHost& host, const std::vector<std::string>& desktopLanguages);

// Reads the active translation file again from its start; false when there is none or it
// cannot be opened.
bool applyTranslationFile(LocaleHost& host);

}  // namespace lumera::locale
