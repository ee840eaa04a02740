#pragma once
// The local help: the start page of the current language, else the English one, opened with
// the shell's default action.

#include "viewer/locale/LocaleHost.h"

#include <optional>
#include <string>

namespace lumera::locale {

// The first of the four candidate pages that opens for reading, or nothing.
std::optional<std::u16string> locateHelpPage(LocaleHost& host);

// Opens the page; a message owned by `owner` says when there is none, or, once the shell has
// answered, that it cannot be opened.
void showHelp(LocaleHost& host, platform::qt::Window& owner);

}  // namespace lumera::locale
