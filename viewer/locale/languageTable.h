#pragma once
// The 143 languages of the user interface. A row's position fixes its menu resource, so the
// order never changes.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lumera::locale {

struct LanguageRow {
    std::string_view displayName;  // in the device's ANSI code page; unique
    std::string_view code;         // ASCII; unique also when letter case is ignored
};

inline constexpr std::size_t kLanguageCount = 143;
extern const std::array<LanguageRow, kLanguageCount> kLanguages;

inline constexpr char kEnglishCodeText[] = "eng";
inline constexpr int kEnglishMenuResource = 107;
inline constexpr int kFirstLanguageMenu = 50000;
inline constexpr int kLanguageMenuStep = 100;

// Menu resource of row `row`; English, whose menu is the main window's own, gives 107.
int menuResourceOfRow(std::size_t row);

// 50000 + 100 * row of the first row whose code equals `code` ignoring ASCII letter case
// (English too gives 53000 here: the menu-bar switch treats English itself); 0 for no row.
int menuIdForCode(std::string_view code);

// The first row whose code equals `code` ignoring ASCII letter case, or nullptr.
const LanguageRow* findLanguage(std::string_view code);

// The code of the row whose display name equals `name` byte for byte.
std::optional<std::string_view> codeForDisplayName(std::string_view name);

// The display names in table order.
std::vector<std::string_view> displayNames();

}  // namespace lumera::locale
