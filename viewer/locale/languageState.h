#pragma once
// Which language the user interface shows. Every start is in English.

#include <string>

namespace lumera::locale {

inline constexpr char16_t kEnglishCode[] = u"eng";
inline constexpr char16_t kEnglishName[] = u"English";
inline constexpr int kEnglishMenu = 107;

struct LanguageState {
    std::u16string currentLanguageCode;
    std::u16string currentLanguageName;
    int currentMenuId = kEnglishMenu;
};

LanguageState& languageState();

}  // namespace lumera::locale
