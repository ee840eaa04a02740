#pragma once
// Which language the user interface shows. Every start begins in English, with menu 107 and no
// translation file; then the start language (languageChange.h) may change it. Only the user's
// choice outlives the run, kept by the program's host.

#include <memory>
#include <string>

namespace lumera::locale {

inline constexpr char16_t kEnglishCode[] = u"eng";
inline constexpr char16_t kEnglishName[] = u"English";
inline constexpr int kEnglishMenu = 107;

// The top level of a menu bar that a language change made.
class TranslationMenu {
public:
    virtual ~TranslationMenu() = default;
    // Sets the text of the first top-level entry (the popup's title), keeping its popup; false
    // when that entry cannot be read.
    virtual bool setFirstEntryText(const std::u16string& text) = 0;
};

struct LanguageState {
    std::u16string currentLanguageCode;  // "eng" from start-up
    std::u16string currentLanguageName;  // empty until a change; the About box sets "English"
    int currentMenuId = kEnglishMenu;    // the menu the menu bar shows; set when the main window is created
    std::shared_ptr<TranslationMenu> translationMenu;  // none until a change rebuilds the menu bar
    std::string activeTranslationPath;   // ANSI device path; empty until a change
};

LanguageState& languageState();

}  // namespace lumera::locale
