/*
 * Checks the UTF-8 helpers: encoding one character, judging the sequence at the start of some
 * bytes, and finding where a text can be cut without splitting a character. The sequence checks
 * run from a table that covers valid, malformed and cut-off input.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/document/utf8Text.h"

namespace {

using namespace flatdoc;

// The buffer is not zero-terminated, so the string is built from the byte count that encodeUtf8
// returns.
std::string encoded(char32_t character)
{
    char bytes[kMostUtf8Bytes];
    return std::string(bytes, encodeUtf8(character, bytes));
}

TEST(EncodeUtf8, EachLengthAndTheCharactersThatHaveNoForm)
{
    EXPECT_EQ(encoded(U'A'), "A");
    EXPECT_EQ(encoded(U'\u00E9'), "\xC3\xA9");
    // 0x416 splits into 0x10 and the low six bits 0x16, which give 0xC0 + 0x10 and 0x80 + 0x16.
    EXPECT_EQ(encoded(U'\u0416'), "\xD0\x96");
    EXPECT_EQ(encoded(U'\u3042'), "\xE3\x81\x82");
    EXPECT_EQ(encoded(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(encoded(0xD800), "\xEF\xBF\xBD");    // a lone surrogate
    EXPECT_EQ(encoded(0x110000), "\xEF\xBF\xBD");  // past the last character
}

// The expected length is that of the whole character when valid, one byte when invalid, and the
// bytes present when incomplete.
struct SequenceCase {
    const char* name;
    std::string bytes;
    Utf8Sequence::Kind kind;
    std::size_t length;
};

void PrintTo(const SequenceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class CheckUtf8Sequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(CheckUtf8Sequence, TellsValidInvalidAndIncomplete)
{
    const SequenceCase& testCase = GetParam();
    Utf8Sequence sequence = checkUtf8Sequence(
        reinterpret_cast<const unsigned char*>(testCase.bytes.data()), testCase.bytes.size());
    EXPECT_EQ(sequence.kind, testCase.kind);
    EXPECT_EQ(sequence.length, testCase.length);
}

using Kind = Utf8Sequence::Kind;

// The malformed rows each break one rule: C0 AF and E0 80 AF are longer forms of a slash, ED A0 80
// would be U+D800, and F4 90 80 80 would be U+110000. An E9 followed by "t" is invalid and not
// incomplete, since a wrong byte follows the lead.
INSTANTIATE_TEST_SUITE_P(Sequences, CheckUtf8Sequence, testing::Values(
    SequenceCase{"ascii", "a", Kind::valid, 1},
    SequenceCase{"twoBytes", "\xC3\xA9x", Kind::valid, 2},
    SequenceCase{"fourBytes", "\xF0\x9F\x98\x80", Kind::valid, 4},
    SequenceCase{"windows1252Letter", "\xE9t\xE9", Kind::invalid, 1},
    SequenceCase{"overlongSlash", "\xC0\xAF", Kind::invalid, 1},
    SequenceCase{"overlongThreeBytes", "\xE0\x80\xAF", Kind::invalid, 1},
    SequenceCase{"surrogate", "\xED\xA0\x80", Kind::invalid, 1},
    SequenceCase{"pastTheLastCharacter", "\xF4\x90\x80\x80", Kind::invalid, 1},
    SequenceCase{"loneContinuation", "\x80", Kind::invalid, 1},
    SequenceCase{"cutAfterTheLead", "\xE3", Kind::incomplete, 1},
    SequenceCase{"cutAfterTwoOfThree", "\xE3\x81", Kind::incomplete, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Boundary, CutsBeforeACharacterThatWouldBeSplit)
{
    // The literal is split because "c" is a hexadecimal digit and would otherwise extend the last
    // escape.
    const std::string text = "ab\xE3\x81\x82" "c";  // a, b, a three-byte character, c
    EXPECT_EQ(utf8BoundaryAtOrBefore(text.data(), text.size(), 2), 2u);
    // The three-byte character takes offsets 2 to 4, so cuts at 3 and 4 move back to 2. Offset 5
    // lies just after it and stands, and 99 is brought down to the size.
    EXPECT_EQ(utf8BoundaryAtOrBefore(text.data(), text.size(), 3), 2u);
    EXPECT_EQ(utf8BoundaryAtOrBefore(text.data(), text.size(), 4), 2u);
    EXPECT_EQ(utf8BoundaryAtOrBefore(text.data(), text.size(), 5), 5u);
    EXPECT_EQ(utf8BoundaryAtOrBefore(text.data(), text.size(), 99), text.size());
}

}  // namespace
