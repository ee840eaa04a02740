// Unicode characters keep the text after their fallback; breaks, cells and rows keep words
// apart; fields show their result. Each table sits beside the neighbours that stay as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using TextCase = RtfLineCase;

class RtfText : public ::testing::TestWithParam<TextCase> {};

// A row passes only if its body gives exactly one line, so a word that wrongly ended a paragraph
// would fail it even with the right text.
TEST_P(RtfText, GivesThisLine)
{
    RtfReading reading = readRtf("{\\rtf1\\ansi " + GetParam().body + "}");
    EXPECT_EQ(reading.lines, std::vector<std::string>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(UnicodeFallback, RtfText, ::testing::Values(
    TextCase{"largeCharacterLetsItsFallbackThrough", "don\\u8217?t", "don?t"},
    TextCase{"largeCharacterLetsItsEscapedFallbackThrough", "don\\u8217\\'92t", "don\x92t"},
    TextCase{"smallCharacterSkipsOneEscapedFallback", "caf\\u233\\'e9", "caf\xE9"},
    TextCase{"smallCharacterSkipsOneRawFallback", "caf\\u233?s", "caf\xE9s"},
    TextCase{"onlyOneEscapeIsSkipped", "\\u233\\'e9\\'e9", "\xE9\xE9"},
    TextCase{"braceIsNeverAFallback", "\\u233{x}", "\xE9x"},
    TextCase{"controlWordIsNeverAFallback", "\\u233\\u234?", "\xE9\xEA"},
    TextCase{"characterZeroAppendsNothing", "a\\u0?b", "a?b"},
    TextCase{"character256AppendsNothing", "a\\u256?b", "a?b"},
    TextCase{"plainEscapeUnchanged", "caf\\'e9s", "caf\xE9s"}),
    caseName);

// Each break gives its own space and runs are not merged: in the table row "b" is followed by one
// space from \cell and one from \row, hence the two before "c". The whole word has to match, so
// \linex and \cellx100 give nothing although they begin like \line and \cell.
INSTANTIATE_TEST_SUITE_P(BreaksSeparateWords, RtfText, ::testing::Values(
    TextCase{"tabUnchanged", "a\\tab b", "a b"},
    TextCase{"manualLineBreak", "first\\line second", "first second"},
    TextCase{"tableCellsAndRows", "a\\cell b\\cell\\row c\\cell", "a b  c "},
    TextCase{"pageBreak", "end\\page start", "end start"},
    TextCase{"sectionBreak", "end\\sect start", "end start"},
    TextCase{"columnBreak", "left\\column right", "left right"},
    TextCase{"longerWordIsNotABreak", "a\\linex b\\cellx100 c", "abc"},
    TextCase{"dashesUnchanged", "a\\emdash b", "a-b"}),
    caseName);

// Inside the information group these words skip the rest of their group, as \tab does;
// outside it they give their space.
INSTANTIATE_TEST_SUITE_P(BreaksInsideTheInformationGroup, RtfText, ::testing::Values(
    TextCase{"tabUnchanged", "{\\info{\\tab hidden}}shown", "shown"},
    TextCase{"manualLineBreak", "{\\info{\\line hidden}}shown", "shown"},
    TextCase{"tableCell", "{\\info{\\cell hidden}}shown", "shown"},
    TextCase{"pageBreak", "{\\info{\\page hidden}}shown", "shown"},
    TextCase{"sameGroupOutsideTheInformationGroup", "{\\line shown}", " shown"}),
    caseName);

// The instruction part of a field is hidden because its group opens with \*, while the group of
// \fldrslt is read like ordinary text, including a formatting group nested in it. The last three
// rows guard the other side: letting field results through must not also let through font names
// such as "Arial;", style names or the semicolons of the colour table.
INSTANTIATE_TEST_SUITE_P(Fields, RtfText, ::testing::Values(
    TextCase{"fieldShowsItsResult",
             "{\\field{\\*\\fldinst X}{\\fldrslt shown text}}", "shown text"},
    TextCase{"hyperlinkShowsItsText",
             "see {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt{\\ul "
             "our site}}} now",
             "see our site now"},
    TextCase{"pageNumberField", "page {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}", "page 3"},
    TextCase{"fontTableStillSkipped", "{\\fonttbl{\\f0 Arial;}}x", "x"},
    TextCase{"colourTableStillSkipped", "{\\colortbl;\\red0;}x", "x"},
    TextCase{"styleSheetStillSkipped", "{\\stylesheet{\\s0 Normal;}}x", "x"}),
    caseName);

}  // namespace
}  // namespace flatdoc::testing
