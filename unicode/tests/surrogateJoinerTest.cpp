/*
 * Feeds UTF-16 units to the joiner one at a time and compares the characters that come out, then
 * checks that code points survive being written as units and read back. The cases centre on
 * surrogates that lack a partner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/utf16Codec.h"

namespace {

using unicode::SurrogateJoiner;

struct JoinCase {
    const char* name;
    std::vector<char32_t> units;
    std::u32string characters;
};

// A high surrogate still held when the units run out adds nothing.
std::u32string joined(const std::vector<char32_t>& units)
{
    SurrogateJoiner joiner;
    std::u32string characters;
    for (char32_t unit : units) {
        if (auto character = joiner.take(unit))
            characters.push_back(*character);
    }
    return characters;
}

class SurrogateJoinerCases : public testing::TestWithParam<JoinCase> {};

TEST_P(SurrogateJoinerCases, GivesTheCharactersThatTheUnitsMake)
{
    EXPECT_EQ(joined(GetParam().units), GetParam().characters);
}

// For the pair D83D DE00 the halves give 0x3D << 10 = 0xF400 and 0x200, which with 0x10000 make
// U+1F600. The zero case builds its string by count, since a literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Units, SurrogateJoinerCases,
    testing::Values(
        JoinCase{"plain", {U'a', 0x416, 0xFFFD}, U"a\u0416\uFFFD"},
        JoinCase{"pair", {0xD83D, 0xDE00}, U"\U0001F600"},
        JoinCase{"pairAmongText", {U'a', 0xD83D, 0xDE00, U'b'}, U"a\U0001F600b"},
        JoinCase{"loneLow", {U'a', 0xDE00, U'b'}, U"ab"},
        JoinCase{"highThenText", {0xD83D, U'b'}, U"b"},
        JoinCase{"secondHighReplacesFirst", {0xD83D, 0xD83C, 0xDF89}, U"\U0001F389"},
        JoinCase{"highAtTheEnd", {U'a', 0xD83D}, U"a"},
        JoinCase{"zeroPassesAndDropsHigh", {0xD83D, 0, 0xDE00}, std::u32string(1, U'\0')}),
    [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(SurrogateJoiner, DropForgetsTheHeldHalf)
{
    SurrogateJoiner joiner;
    joiner.take(0xD83D);
    EXPECT_TRUE(joiner.holdsHighSurrogate());
    joiner.drop();
    EXPECT_FALSE(joiner.holdsHighSurrogate());
    // Without the drop, this low half would complete U+1F600.
    EXPECT_FALSE(joiner.take(0xDE00));
}

TEST(Utf16Codec, CodePointsRoundTripThroughUnits)
{
    std::u16string wide;
    // 0xFFFF is the last code written as one unit, 0x10000 the first that needs a pair and
    // 0x10FFFF the last.
    for (char32_t code : {U'a', char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)})
        unicode::appendUtf16(wide, code);
    wide.push_back(0xDC80);  // unpaired, kept as it is
    std::u32string read;
    for (std::size_t at = 0; at < wide.size();)
        read.push_back(unicode::nextCodePoint(wide, at));
    EXPECT_EQ(read, (std::u32string{U'a', 0xFFFF, 0x10000, 0x10FFFF, 0xDC80}));
}

}  // namespace
