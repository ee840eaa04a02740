// Letter case of device text, and characters split between pieces of ANSI text.
#include "platform/AnsiCharacters.h"
#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace lumera::platform {
namespace {

TEST(TextCase, ComparesWithoutRegardToCaseBeyondAscii)
{
    EXPECT_TRUE(equalIgnoringCase(u"\\My Documents\\Notes.DOC", u"\\my documents\\notes.doc"));
    EXPECT_TRUE(equalIgnoringCase(u"\u00c9T\u00c9 \u0416", u"\u00e9t\u00e9 \u0436"));
    // Each of these letters is a surrogate pair, D801 DC00 and D801 DC28, so folding single UTF-16
    // units would miss the match.
    EXPECT_TRUE(equalIgnoringCase(u"\U00010400", u"\U00010428"));  // outside the BMP
    // A common beginning is not enough; the lengths must agree too.
    EXPECT_FALSE(equalIgnoringCase(u"\\a.doc", u"\\a.docx"));
    EXPECT_FALSE(equalIgnoringCase(u"\\a", u"\\b"));
    EXPECT_EQ(toLowerCase(u"\\Program Files\\LUMERA\\\u0416"), u"\\program files\\lumera\\\u0436");
}

// The last field is how many bytes at the end of the text begin a UTF-8 character that is not
// complete yet.
struct TailCase {
    const char* name;
    std::string text;
    std::size_t unfinished;
};

void PrintTo(const TailCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnfinishedCharacter : public testing::TestWithParam<TailCase> {};

TEST_P(UnfinishedCharacter, IsCountedAtTheEndOnly)
{
    EXPECT_EQ(unfinishedCharacterBytes(GetParam().text), GetParam().unfinished);
}

// E9 in strayWestern has the form of a three-byte lead, so it counts as unfinished although it may
// be a lone Windows-1252 letter. A continuation byte without a lead, or FF, can begin nothing and
// counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Tails, UnfinishedCharacter,
    testing::Values(TailCase{"empty", "", 0}, TailCase{"ascii", "abc", 0},
                    TailCase{"finishedTwoBytes", "a\xc3\xa9", 0},
                    TailCase{"leadOfTwo", "a\xc3", 1},
                    TailCase{"twoOfThree", "a\xe2\x82", 2},
                    TailCase{"threeOfFour", "a\xf0\x9f\x98", 3},
                    TailCase{"finishedFour", "\xf0\x9f\x98\x80", 0},
                    TailCase{"strayWestern", "caf\xe9", 1},
                    TailCase{"strayContinuation", "a\x80", 0},
                    TailCase{"notALead", "a\xff", 0}),
    [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumera::platform
