/*
 * Pins the language table and the lookups built on it. A row's position is part of the contract:
 * its menu number is 50000 plus 100 times the row, so a row inserted or moved renumbers the menus
 * after it. Codes are looked up without regard to case, display names byte for byte, and the tests
 * hold the table to the uniqueness that both lookups need.
 */
#include "viewer/locale/languageTable.h"

#include "platform/TextConversion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumera::locale {
namespace {

TEST(LanguageTable, CodesAndNamesAreUniqueAndWithinTheirLimits)
{
    std::set<std::string> foldedCodes;
    std::set<std::string_view> names;
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(std::string(row.code));
        std::string folded(row.code);
        // Codes are compared folded because the lookup ignores case: two codes differing only in
        // case could not be told apart.
        for (char& c : folded) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_TRUE(foldedCodes.insert(folded).second);
        EXPECT_TRUE(names.insert(row.displayName).second);
        // "bolivianquechua" is exactly 15 characters long, so the limit is already reached.
        EXPECT_LE(row.code.size(), 15u);
    }
}

TEST(LanguageTable, MenuIdForCode)
{
    struct Case {
        const char* code;
        int menu;
    };
    // Row 35 gives 50000 + 35 * 100 = 53500 for French. An unknown code gives 0, and so does "fre
    // " because blanks are not trimmed.
    const Case cases[] = {
        {"fre", 53500},   {"FRE", 53500},         {"Fre", 53500},
        {"abenpeno", 50000}, {"bolivianquechua", 51200}, {"BolivianQuechua", 51200},
        {"kinyarwanda", 56300}, {"zulu", 64200},  {"eng", 53000},
        {"xx", 0},        {"", 0},                {"fre ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(menuIdForCode(c.code), c.menu);
    }
}

TEST(LanguageTable, MenuResourceOfEnglishIsTheMainMenu)
{
    // English, row 30, would be 53000 by the formula, and menuIdForCode does answer that; the
    // resource to load is 107 instead.
    EXPECT_EQ(menuResourceOfRow(30), 107);
    EXPECT_EQ(menuResourceOfRow(0), 50000);
    EXPECT_EQ(menuResourceOfRow(142), 64200);
}

TEST(LanguageTable, CodeForDisplayNameComparesByteForByte)
{
    EXPECT_EQ(codeForDisplayName("English"), "eng");
    EXPECT_EQ(codeForDisplayName("French"), "fre");
    EXPECT_EQ(codeForDisplayName("Ch'ti"), "chti");
    EXPECT_EQ(codeForDisplayName("Patois d\u00b4Ille et Villaine"), "piv");
    EXPECT_FALSE(codeForDisplayName("english").has_value());
    EXPECT_FALSE(codeForDisplayName("French ").has_value());
    EXPECT_FALSE(codeForDisplayName("").has_value());
}

// The language dialog lists each name widened from the ANSI code page and looks the chosen one up
// by its narrowed text: every row must find itself again, the accented patois name too.
TEST(LanguageTable, DisplayNamesSurviveTheLanguageListRoundTrip)
{
    for (const LanguageRow& row : kLanguages) {
        const std::u16string listed = platform::ansiToWide(row.displayName);
        EXPECT_EQ(codeForDisplayName(platform::wideToAnsi(listed)), row.code) << row.displayName;
    }
    // A round trip alone would also succeed with two conversions that are wrong in opposite ways,
    // so the wide form is checked once by itself.
    EXPECT_EQ(platform::ansiToWide(kLanguages[99].displayName), u"Patois d\u00B4Ille et Villaine");
}

TEST(LanguageTable, DisplayNamesInTableOrder)
{
    const std::vector<std::string_view> names = displayNames();
    ASSERT_EQ(names.size(), 143u);
    EXPECT_EQ(names.front(), "AbenakiPenobscot");
    EXPECT_EQ(names[30], "English");
    EXPECT_EQ(names.back(), "Zulu");
}

}  // namespace
}  // namespace lumera::locale
