/*
 * Builds the entries of the language list, orders them and takes the table's name back out of an
 * entry. An entry made by languageListEntry goes through displayNameOfListEntry before its row can
 * be looked up by name.
 */
#include "viewer/locale/languageList.h"

#include "viewer/locale/languageTable.h"

#include "platform/TextCase.h"
#include "platform/TextConversion.h"

#include <algorithm>
#include <numeric>

namespace lumera::locale {

std::string languageListEntry(std::string_view displayName, std::string_view ownName)
{
    if (ownName.empty() || ownName == displayName) {
        return std::string(displayName);
    }
    return std::string(ownName) + std::string(kOwnNameSeparator) + std::string(displayName);
}

std::vector<std::size_t> rowsInListOrder()
{
    std::vector<std::u16string> keys;
    for (const LanguageRow& row : kLanguages) {
        // The lower-cased names are made once, not at every comparison of the sort.
        keys.push_back(platform::toLowerCase(platform::ansiToWide(row.displayName)));
    }
    std::vector<std::size_t> rows(kLanguages.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    // Row numbers are sorted, not the table, whose order fixes the menus. Esperanto (row 32) comes
    // before Estonian (row 31); equal names keep table order.
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return rows;
}

std::string_view displayNameOfListEntry(std::string_view entry)
{
    // Display names hold no dash of their own, so the last separator is the one added.
    const std::size_t at = entry.rfind(kOwnNameSeparator);
    // An entry without a separator is the table's name already. The result is a view into `entry`.
    return at == std::string_view::npos ? entry : entry.substr(at + kOwnNameSeparator.size());
}

}  // namespace lumera::locale
