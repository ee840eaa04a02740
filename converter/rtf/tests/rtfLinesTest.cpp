// Text lines of inline documents: paragraphs, skipped groups, control symbols, the line limit
// and the start hook's checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/rtf/rtfReader.h"
#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

using LineCase = RtfLinesCase;

// The cases come in three suites, grouped by subject, that share the one body below.
class RtfLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(RtfLines, GiveExactlyTheseLines)
{
    RtfReading reading = readRtf(GetParam().document);
    // Without this check, a document refused at the start could pass as one without text, whose
    // expected list is empty.
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(reading.lines, GetParam().expected);
}

// A paragraph mark adds a space and ends the line, while text cut off by the end of the input gets
// no space: "A\par\par B" gives "A ", " " and "B". Carriage return, line feed and tab each count
// as one space, so "A\r\nB\tC" has two spaces after A and one after B.
INSTANTIATE_TEST_SUITE_P(Paragraphs, RtfLines, ::testing::Values(
    LineCase{"eachParagraphMarkEndsALineWithASpace",
             "{\\rtf1\\ansi Hello\\par World\\par}", {"Hello ", "World "}},
    LineCase{"emptyParagraphIsASingleSpace",
             "{\\rtf1\\ansi A\\par\\par B}", {"A ", " ", "B"}},
    LineCase{"documentWithoutTextHasNoLine", "{\\rtf1\\ansi}", {}},
    LineCase{"sourceLineBreaksBecomeSpaces", "{\\rtf1\\ansi A\r\nB\tC}", {"A  B C"}},
    LineCase{"wordThatBeginsWithParIsNotAParagraphMark",
             "{\\rtf1\\ansi A\\pard B\\pardirtl C}", {"ABC"}},
    LineCase{"signatureWithoutFurtherBackslashStartsOnItsOwnWord",
             "{\\rtf1 Hello}", {"Hello"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Skipping has to follow nested braces. In "A{\*\x{{b}{c}}d}B", stopping at the first closing
// brace would let c and d into the line.
INSTANTIATE_TEST_SUITE_P(SkippedGroups, RtfLines, ::testing::Values(
    LineCase{"fontTable", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}Text}", {"Text"}},
    LineCase{"colourTable", "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;}Text}", {"Text"}},
    LineCase{"styleSheet", "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}}Text}", {"Text"}},
    LineCase{"fileTable", "{\\rtf1\\ansi{\\filetbl{\\file a.rtf}}Text}", {"Text"}},
    LineCase{"ignorableDestination", "{\\rtf1\\ansi{\\*\\generator X;}Text}", {"Text"}},
    LineCase{"ignorableDestinationWithNestedGroups",
             "{\\rtf1\\ansi A{\\*\\x{{b}{c}}d}B}", {"AB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hex escapes give the document's own byte, not UTF-8: \'e9 becomes the single byte 0xE9. One
// space after a control word belongs to the word and is not text. The date words bring their own
// spacing, so \yr2004\mo3 reads "year 2004 month 3 ".
INSTANTIATE_TEST_SUITE_P(ControlWordsAndSymbols, RtfLines, ::testing::Values(
    LineCase{"hexEscape", "{\\rtf1\\ansi caf\\'e9}", {"caf\xE9"}},
    LineCase{"hexEscapeWithUpperCaseDigits", "{\\rtf1\\ansi \\'C9t\\'E9}", {"\xC9t\xE9"}},
    LineCase{"spaceAfterParameterIsItsDelimiter", "{\\rtf1\\ansi \\fs24 Hello}", {"Hello"}},
    LineCase{"spaceAfterWordWithoutParameterIsItsDelimiter",
             "{\\rtf1\\ansi \\b Hello}", {"Hello"}},
    LineCase{"escapedBracesAndBackslash", "{\\rtf1\\ansi \\{a\\}\\\\b}", {"{a}\\b"}},
    LineCase{"nonBreakingSpace", "{\\rtf1\\ansi a\\~b}", {"a b"}},
    LineCase{"otherSymbolIsReadAgainAsText", "{\\rtf1\\ansi a\\|b\\:c}", {"a|b:c"}},
    LineCase{"quotesAndDashes",
             "{\\rtf1\\ansi \\lquote x\\rquote \\ldblquote y\\rdblquote \\emdash\\endash}",
             {"'x'\"y\"--"}},
    LineCase{"wideSpaces", "{\\rtf1\\ansi a\\emspace b\\enspace c\\qmspace d}", {"a b c d"}},
    LineCase{"footnoteMarkThenItsText", "{\\rtf1\\ansi A{\\footnote note}B}", {"A*noteB"}},
    LineCase{"dateWordsOutsideADateGoToTheLine",
             "{\\rtf1\\ansi \\yr2004\\mo3\\dy15\\hr10\\min30\\sec5}",
             {"year 2004 month 3 day 15 10 h 30 min 5 sec"}},
    LineCase{"unknownWordsProduceNothing", "{\\rtf1\\ansi \\pard\\plain\\qc\\i Text}", {"Text"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfLineLimit, LongParagraphIsSplitAfter4999Characters)
{
    RtfReading reading = readRtf("{\\rtf1\\ansi " + std::string(6000, 'x') + "}");
    // 4999 + 1001 = 6000: no character is lost or repeated at the split, and no space is added,
    // since no paragraph mark ended either line.
    EXPECT_EQ(reading.lines, (Lines{std::string(4999, 'x'), std::string(1001, 'x')}));
}

TEST(RtfLineLimit, ItemBeingHandledAtTheLimitIsNotCut)
{
    // The line stands at 4998, one below the limit, when \yr2004 adds the ten characters of "year
    // 2004 ". It grows to 5008 before it is split, so a line can exceed the limit by the text of
    // one item. The space before z is the word's delimiter, so the next line starts with z.
    RtfReading reading = readRtf("{\\rtf1\\ansi " + std::string(4998, 'x') + "\\yr2004 z}");
    EXPECT_EQ(reading.lines, (Lines{std::string(4998, 'x') + "year 2004 ", "z"}));
}

// The input arrives in blocks of 2048 bytes; words and escapes that straddle two blocks read
// the same as anywhere else.
TEST(RtfBlocks, ItemsThatStraddleABlockBoundary)
{
    const std::string header = "{\\rtf1\\ansi ";
    for (std::size_t backslashAt : {2046u, 2047u, 2048u}) {
        std::string filler(backslashAt - header.size(), 'a');
        RtfReading escape = readRtf(header + filler + "\\u233\\'e9b\\par c}");
        // The fallback escape is looked for just past \u233, at the block's end or beyond.
        RtfReading fallback = readRtf(header + filler.substr(5) + "\\u233\\'e9b\\par c}");
        EXPECT_EQ(escape.lines, (Lines{filler + "\xE9" "b ", "c"})) << backslashAt;
        EXPECT_EQ(fallback.lines, (Lines{filler.substr(5) + "\xE9" "b ", "c"})) << backslashAt;
    }
}

TEST(RtfBlocks, ParameterSignAtTheBlockEndLooksIntoTheNextBlock)
{
    const std::string header = "{\\rtf1\\ansi ";
    for (std::size_t minusAt : {2046u, 2047u, 2048u}) {
        // The 3 is the length of "\fi", so the minus sign itself lands at offset minusAt. If the
        // sign were not taken as part of the parameter, "-360" could turn up in the line.
        std::string filler(minusAt - header.size() - 3, 'a');
        RtfReading reading = readRtf(header + filler + "\\fi-360 b\\par c}");
        EXPECT_EQ(reading.lines, (Lines{filler + "b ", "c"})) << minusAt;
    }
}

// Binary data holds any byte, a NUL too: the document goes on after it.
TEST(RtfBlocks, NulBytesOfBinaryDataDoNotEndTheDocument)
{
    // The length is given because a string built from the bare literal would end at its first NUL.
    // 37 counts every byte up to the last brace and must change with the literal. The space after
    // \bin3 is its delimiter and not one of the three data bytes.
    RtfReading reading =
        readRtf(std::string("{\\rtf1\\ansi a{\\pict\\bin3 \0\0\0}b\\par c}", 37));
    EXPECT_EQ(reading.lines, (Lines{"ab ", "c"}));
}

TEST(RtfStart, RefusesAFileThatIsNotRtfAndLeavesNothingOpen)
{
    // Differs from the signature "{\rtf" only in its fifth and last byte.
    TemporaryFile file("{\\rtx1 plain", ".rtf");
    std::string path = file.path().string();
    auto input = ByteStream::open(path.c_str());
    Document document;
    document.path = path.c_str();
    // The document gets a plain pointer; `input` keeps the ownership and must outlive the calls
    // below.
    document.input = input.get();
    ::testing::internal::CaptureStderr();
    int result = startRtfReader(document);
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(messages, "Error : " + path + " is not an RTF file.\n");
    EXPECT_EQ(document.readerState, nullptr);
    EXPECT_EQ(document.converter, nullptr);
    // Closing after a refused start is allowed and reports success, although there is no reader
    // state.
    EXPECT_EQ(closeRtfReader(document), 0);
}

TEST(RtfStart, RefusesAFileShorterThanTheSignature)
{
    // These four bytes match the beginning of the signature, which is five bytes long.
    TemporaryFile file("{\\rt", ".rtf");
    std::string path = file.path().string();
    Document document;
    document.path = path.c_str();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(startRtfReader(document), -3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(document.readerState, nullptr);
}

struct CharsetCase {
    // Inserted directly after {\rtf1, ahead of the information group, so the set is chosen before
    // the title is read.
    const char* declaration;
    std::u16string byte9B;  // what the byte 0x9B of a title becomes in the chosen set
};

class RtfCharset : public ::testing::TestWithParam<CharsetCase> {};

// The character set shows in the properties, which pass through the chosen converter.
TEST_P(RtfCharset, DeclarationChoosesTheConverter)
{
    // For \mac the document is {\rtf1\mac{\info{\title, a space, the byte 0x9B and three closing
    // braces. The brace after \x9B also ends the hex escape in the C++ literal.
    RtfReading reading = readRtf(std::string("{\\rtf1") + GetParam().declaration +
                                 "{\\info{\\title \x9B}}}");
    ASSERT_EQ(reading.properties.size(), 1u);
    EXPECT_EQ(reading.properties[0].second, GetParam().byte9B);
}

// The byte 0x9B suits the test because the three code pages each give it a different character.
// \pca must not be taken for \pc, which would give U+00A2 in place of U+00F8. The last row names
// no character set outside its font table and ends up with the same result as \ansi.
INSTANTIATE_TEST_SUITE_P(Declarations, RtfCharset, ::testing::Values(
    CharsetCase{"\\mac", u"\u00F5"},    // Macintosh Roman
    CharsetCase{"\\pca", u"\u00F8"},    // code page 850
    CharsetCase{"\\pc", u"\u00A2"},     // code page 437
    CharsetCase{"\\ansi", u"\uFFFD"},   // ASCII: no character above 0x7F
    CharsetCase{"{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}", u"\uFFFD"}));

}  // namespace
}  // namespace flatdoc::testing
