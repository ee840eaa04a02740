// Truncated, broken and hostile documents end cleanly: no crash, no hang, nothing written or
// read outside a buffer (the sanitizer build checks the last two).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

using MalformedCase = RtfLinesCase;

class RtfMalformed : public ::testing::TestWithParam<MalformedCase> {};

// The lines are compared as a whole list, so a lost, extra or empty line fails the row as surely
// as wrong text. The open check comes first and stops the row, because a document that did not
// open has no lines worth comparing.
TEST_P(RtfMalformed, EndsCleanlyWithTheTextBeforeTheFault)
{
    RtfReading reading = readRtf(GetParam().document);
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(reading.lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Truncated, RtfMalformed, ::testing::Values(
    MalformedCase{"signatureOnly", "{\\rtf", {}},
    MalformedCase{"insideAControlWord", "{\\rtf1\\ansi Hello\\pa", {"Hello"}},
    MalformedCase{"insideAParameter", "{\\rtf1\\ansi Hello\\fs2", {"Hello"}},
    MalformedCase{"afterABackslash", "{\\rtf1\\ansi Hello\\", {"Hello"}},
    MalformedCase{"afterAnEscapeQuote", "{\\rtf1\\ansi Hello\\'", {"Hello"}},
    MalformedCase{"afterOneEscapeDigit", "{\\rtf1\\ansi Hello\\'e", {"Hello"}},
    MalformedCase{"insideASkippedGroup", "{\\rtf1\\ansi A{\\fonttbl{\\f0 Ari", {"A"}},
    MalformedCase{"insideAnIgnorableDestination", "{\\rtf1\\ansi A{\\*\\gen", {"A"}},
    MalformedCase{"insideATextValue", "{\\rtf1\\ansi{\\info{\\title Rep", {}},
    MalformedCase{"insideADateValue", "{\\rtf1\\ansi{\\info{\\creatim\\yr20", {}},
    MalformedCase{"afterAUnicodeCharacter", "{\\rtf1\\ansi A\\u233", {"A\xE9"}},
    MalformedCase{"afterAUnicodeCharacterAndABackslash", "{\\rtf1\\ansi A\\u233\\",
                  {"A\xE9"}},
    MalformedCase{"afterAMinusSign", "{\\rtf1\\ansi A\\li-", {"A-"}},
    MalformedCase{"binaryDataRunningPastTheEnd", "{\\rtf1\\ansi A\\bin9999999 xyz", {"A"}},
    MalformedCase{"binaryDataRunningPastTheEndOfASkippedGroup",
                  "{\\rtf1\\ansi A{\\pict\\bin9999999 xyz", {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken \'xx gives no byte; the first byte that is not a digit keeps its own meaning.
INSTANTIATE_TEST_SUITE_P(BrokenEscapes, RtfMalformed, ::testing::Values(
    MalformedCase{"noDigits", "{\\rtf1\\ansi A\\'zzB}", {"AzzB"}},
    MalformedCase{"oneDigitThenText", "{\\rtf1\\ansi A\\'4xB}", {"AxB"}},
    MalformedCase{"oneDigitThenClosingBrace", "{\\rtf1\\ansi{\\info A\\'4}B}", {"B"}},
    MalformedCase{"oneDigitThenBackslash", "{\\rtf1\\ansi A\\'4\\par B}", {"A ", "B"}},
    MalformedCase{"nulByteIsNotKept", "{\\rtf1\\ansi A\\'00B}", {"AB"}},
    MalformedCase{"unicodeFallbackWithBrokenEscape", "{\\rtf1\\ansi \\u233\\'z}", {"\xE9z"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name in the first row is "par" plus 40 letters, 43 in all; were it cut down and matched as
// \par, "A" and "B" would land on two lines. The digits 123456789012 are kept as 1234567 and the
// rest are swallowed, not shown as text. The raw-byte row passes its length, 18, because a string
// built from the bare literal would stop at the NUL; its literal is split before "B" because B is
// a hex digit and would join \x7F.
INSTANTIATE_TEST_SUITE_P(OversizedItems, RtfMalformed, ::testing::Values(
    MalformedCase{"wordLongerThan31LettersMatchesNothing",
                  "{\\rtf1\\ansi A\\par" + std::string(40, 'x') + " B}", {"AB"}},
    MalformedCase{"parameterLongerThan7DigitsKeepsSeven",
                  "{\\rtf1\\ansi \\yr123456789012 x}", {"year 1234567 x"}},
    MalformedCase{"hugeUnicodeParameterAppendsNothing",
                  "{\\rtf1\\ansi \\u99999999999?}", {"?"}},
    MalformedCase{"rawNulAndControlBytes",
                  std::string("{\\rtf1\\ansi A\0\x01\x7F" "B}", 18), {"A\x01\x7F" "B"}},
    MalformedCase{"moreClosingThanOpeningBraces", "{\\rtf1\\ansi}}}}A}}B", {"AB"}},
    MalformedCase{"deepNesting",
                  "{\\rtf1\\ansi " + std::string(100000, '{') + "deep", {"deep"}},
    MalformedCase{"deepNestingInsideASkippedGroup",
                  "{\\rtf1\\ansi A{\\*\\x" + std::string(100000, '{') + "B", {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The date value holds 300,000 words that would each start a property elsewhere. If they did so
// here by recursion, the stack would grow with the length of the input.
TEST(RtfHostile, ManyDateWordsInsideADateDoNotNest)
{
    std::string words;
    for (int i = 0; i < 100000; ++i)
        words += "\\creatim\\revtim\\title";
    RtfReading reading = readRtf("{\\rtf1\\ansi{\\info{\\creatim\\yr1" + words + "}}Body}");
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(reading.properties.size(), 1u);
    // Only \yr1 contributes to the value. "Body" then shows that the closing braces were still
    // counted correctly after the long run of words.
    EXPECT_EQ(reading.properties[0].second, u"year 1 ");
    EXPECT_EQ(reading.lines, Lines{"Body"});
}

// All the groups carry the same name and value, so this also shows that equal properties are kept
// side by side and not merged.
TEST(RtfHostile, ManyPropertiesAreAllKept)
{
    std::string group;
    for (int i = 0; i < 10000; ++i)
        group += "{\\title t}";
    RtfReading reading = readRtf("{\\rtf1\\ansi{\\info" + group + "}}");
    EXPECT_EQ(reading.properties.size(), 10000u);
}

// The signature takes 6 bytes and the padding 2047 - 6 = 2041, so the backslash sits at offset
// 2047 and the letters of \mac begin the next block of 2048. A change of block size has to be
// followed here, or the word is no longer cut in two.
TEST(RtfHostile, CharsetWordCutByTheEndOfTheFirstBlock)
{
    // The only backslash after the signature is the last byte of the first block.
    std::string document = "{\\rtf1" + std::string(2047 - 6, ' ') + "\\mac x}";
    RtfReading reading = readRtf(document);
    ASSERT_EQ(reading.openResult, 0);
    // Reading starts on that backslash; the word it begins names no character set here.
    EXPECT_EQ(reading.lines, Lines{"x"});
}

// Random mixtures of the bytes that steer the reader, with a fixed seed so a failure repeats.
TEST(RtfHostile, RandomMixturesOfSignificantBytes)
{
    static constexpr char kAlphabet[] = "{}\\'*uparlinetbicfoxy0123456789 -?\n\x9B\x00";
    // The alphabet ends in a NUL of its own. Taking sizeof minus 1 drops just the terminator the
    // compiler adds, and passing the length keeps the NUL that a plain conversion would lose.
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // The unsigned multiplication wraps at 32 bits by definition, so the sequence is the same
        // on every platform. The upper half is returned because the low bits of such a generator
        // repeat after short periods. The seed is captured by reference and runs on from one
        // document to the next.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int document = 0; document < 300; ++document) {
        std::string content = "{\\rtf1";
        // Gives 1000 to 5999 random bytes after the signature.
        std::size_t length = 1000 + next() % 5000;
        for (std::size_t i = 0; i < length; ++i)
            content += alphabet[next() % alphabet.size()];
        RtfReading reading = readRtf(content);
        ASSERT_EQ(reading.openResult, 0);
        // The text of a random document is not predicted; what is checked is that it opens,
        // reading ends and no line reaches 5100 bytes.
        for (const std::string& line : reading.lines)
            ASSERT_LT(line.size(), 5100u);
    }
}

}  // namespace
}  // namespace flatdoc::testing
