#pragma once
// Which row of the language table a desktop's locale name asks for.

#include <optional>
#include <string_view>

namespace lumera::locale {

// The code of the row that speaks the language of a locale name such as "fr_FR.UTF-8",
// "pt_BR", "de_CH@euro" or "fr": the language and territory are tried first, then the language
// alone. Nothing for a language the table does not have.
std::optional<std::string_view> languageCodeForLocale(std::string_view localeName);

}  // namespace lumera::locale
