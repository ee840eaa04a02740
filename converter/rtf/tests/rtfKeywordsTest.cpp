// The keyword look-up finds the row that a scan of the table, first row first, would find.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "converter/rtf/rtfKeywords.h"

namespace flatdoc {
namespace {

using Action = RtfKeywordAction;

// Each row is one call of findRtfKeyword with the action of the row it should return. The single
// test body below runs once per row, so a new case needs only a new row in the table.
struct LookupCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* word;
    bool hasParameter;
    bool inInfoGroup;
    std::optional<Action> expected;  // nullopt: no row applies
};

// Several words come back with one flag changed. "u" gives unicodeCharacter with a parameter and
// no row without one, yet inside an information group the same bare "u" gives
// skipGroupInInfoGroup.
const LookupCase kLookupCases[] = {
    {"paragraph", "par", false, false, Action::endParagraph},
    {"paragraphInInfoGroup", "par", false, true, Action::endParagraph},
    {"propertyWord", "title", false, true, Action::textProperty},
    {"unicodeWithParameter", "u", true, false, Action::unicodeCharacter},
    {"unicodeWithoutParameterIsDropped", "u", false, false, std::nullopt},
    {"unicodeWithoutParameterInInfoGroup", "u", false, true, Action::skipGroupInInfoGroup},
    {"tabOutsideInfoGroup", "tab", false, false, Action::appendText},
    {"tabInInfoGroupSkipsItsGroup", "tab", false, true, Action::skipGroupInInfoGroup},
    {"unknownWordIsDropped", "fs", true, false, std::nullopt},
    {"unknownWordInInfoGroup", "fs", true, true, Action::skipGroupInInfoGroup},
    {"longerWordIsNotItsPrefix", "pard", false, false, std::nullopt},
    {"prefixIsNotTheLongerWord", "foot", false, false, std::nullopt},
};

class RtfKeywordLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(RtfKeywordLookup, KeepsTheTablesOrder)
{
    const LookupCase& c = GetParam();
    const RtfKeyword* row = findRtfKeyword(c.word, c.hasParameter, c.inInfoGroup);
    if (!c.expected) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    // Stops the test here on null, because the next lines read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->action, *c.expected);
    // One action answers for "u", "tab" and "fs" alike, so the word of its row is not compared.
    if (row->action != Action::skipGroupInInfoGroup) {
        EXPECT_EQ(row->word, c.word);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfKeywordLookup, testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flatdoc
