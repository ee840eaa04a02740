#pragma once
// The entries of the language list: each language's own name beside the table's name, so that
// a speaker finds their language as they write it, while the table's name still finds the row.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::locale {

inline constexpr std::string_view kOwnNameSeparator = " \u2014 ";

// "Deutsch — German"; the table's name alone when the own name is empty or the same.
std::string languageListEntry(std::string_view displayName, std::string_view ownName);

// The rows of the table in the order of their display names, ignoring letter case: the list's
// order, whatever the own names beside them.
std::vector<std::size_t> rowsInListOrder();

// The table's name of an entry that languageListEntry made.
std::string_view displayNameOfListEntry(std::string_view entry);

}  // namespace lumera::locale
