// Decoding characters: the document's code page and each font's, double-byte pairs, \uN with
// its surrogates and fallbacks, and property values, all as UTF-8 in the same lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/document/utf8Text.h"
#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

using Utf8Case = RtfLinesCase;

class RtfUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// The same reader as in the default mode, but asked for UTF-8, so the expected bytes are encoded
// characters and not the document's own bytes.
TEST_P(RtfUtf8, GivesTheseLines)
{
    RtfReading reading = readRtf(GetParam().document, TextOutput::utf8);
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(reading.lines, GetParam().expected);
}

// One font for each way of naming a code page: charset 0 is Windows-1252, 204 is Windows-1251, 128
// is code page 932, and \f2 gives its page directly with \cpg. The byte C6 tells the first two
// apart, being U+00C6 in one and U+0416 in the other.
const std::string kFonts =
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Cyr;}"
    "{\\f2\\fnil\\cpg1253 Greek;}{\\f3\\fnil\\fcharset128 MS Mincho;}}";

// One character shows which table was used: U+00E9 is byte E9 in Windows-1252, 8E under \mac and
// 82 under \pc, and comes out as C3 A9 each time. In the group row \'c6 is decoded with \f1, then
// the closing brace brings \f0 back for \'e9. \plain likewise leaves \f1 for the font named by
// \deff, so the second \'c6 turns from U+0416 into U+00C6.
INSTANTIATE_TEST_SUITE_P(CodePages, RtfUtf8, ::testing::Values(
    Utf8Case{"cyrillicDocumentCodePage",
             "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}",
             {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "}},
    Utf8Case{"rawBytesInTheDocumentCodePage", "{\\rtf1\\ansi\\ansicpg1251 \xCF\xF0\xE8}",
             {"\xD0\x9F\xD1\x80\xD0\xB8"}},
    Utf8Case{"ansiIsWindows1252", "{\\rtf1\\ansi caf\\'e9 \\'93q\\'94}",
             {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"}},
    Utf8Case{"macintosh", "{\\rtf1\\mac caf\\'8e}", {"caf\xC3\xA9"}},
    Utf8Case{"pc437", "{\\rtf1\\pc caf\\'82}", {"caf\xC3\xA9"}},
    Utf8Case{"pc850", "{\\rtf1\\pca \\'9b}", {"\xC3\xB8"}},
    Utf8Case{"fontCharsetAndGroupEnd",
             "{\\rtf1\\ansi" + kFonts + "\\f0 caf\\'e9 {\\f1 \\'c6}\\'e9}",
             {"caf\xC3\xA9 \xD0\x96\xC3\xA9"}},
    Utf8Case{"fontCodePageWord", "{\\rtf1\\ansi" + kFonts + "\\f2 \\'e1}", {"\xCE\xB1"}},
    Utf8Case{"defaultFont", "{\\rtf1\\ansi\\deff1" + kFonts + "\\'c6}", {"\xD0\x96"}},
    Utf8Case{"plainReturnsToTheDefaultFont",
             "{\\rtf1\\ansi\\deff0" + kFonts + "\\f1 \\'c6\\plain \\'c6}", {"\xD0\x96\xC3\x86"}},
    Utf8Case{"unknownCodePageReadsAsWindows1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}",
             {"\xC3\xA9"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lead byte is held until its second byte arrives, and the two may be written differently: \'83
// followed by a plain "A" (41) is the single character U+30A2. A control word or a brace in
// between drops the held byte, leaving just "x", so it cannot pair with text from another run. Not
// every high byte leads a pair: B1 in code page 932 is a character by itself.
INSTANTIATE_TEST_SUITE_P(DoubleBytePairs, RtfUtf8, ::testing::Values(
    Utf8Case{"pairsOfEscapes", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}",
             {"\xE3\x81\x82\xE3\x81\x84"}},
    Utf8Case{"fontInCodePage932", "{\\rtf1\\ansi" + kFonts + "{\\f3 \\'83\\'5e}x}",
             {"\xE3\x82\xBFx"}},
    Utf8Case{"trailByteInTheAsciiRange", "{\\rtf1\\ansi\\ansicpg932 \\'83A}", {"\xE3\x82\xA2"}},
    Utf8Case{"leadByteCutByAControlWord", "{\\rtf1\\ansi\\ansicpg932 \\'82\\b x}", {"x"}},
    Utf8Case{"leadByteCutByABrace", "{\\rtf1\\ansi\\ansicpg932 \\'82{x}}", {"x"}},
    Utf8Case{"singleByteKatakana", "{\\rtf1\\ansi\\ansicpg932 \\'b1}", {"\xEF\xBD\xB1"}},
    Utf8Case{"chinese936", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}", {"\xE4\xBD\xA0"}},
    Utf8Case{"korean949", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}", {"\xED\x95\x9C"}},
    Utf8Case{"traditional950", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}", {"\xE4\xB8\xAD"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stateful code page's escapes and shifts are ASCII bytes: each byte goes to its decoder.
INSTANTIATE_TEST_SUITE_P(StatefulCodePages, RtfUtf8, ::testing::Values(
    Utf8Case{"iso2022Japanese", "{\\rtf1\\ansi\\ansicpg50220 \x1B$B$3$s$K$A$O\x1B(B!}",
             {"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF!"}},
    Utf8Case{"iso2022JapaneseFontAmongOthers",
             "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}{\\f1\\cpg50220 J;}}a{\\f1 \x1B$B$3\x1B(Bb}c}",
             {"a\xE3\x81\x93" "bc"}},
    Utf8Case{"hzWithItsBracesEscaped", "{\\rtf1\\ansi\\ansicpg52936 ~\\{Dc:C~\\}x}", {"\xE4\xBD\xA0\xE5\xA5\xBDx"}},
    Utf8Case{"utf7", "{\\rtf1\\ansi\\ansicpg65000 +ZeVnLIqe-x}",
             {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Ex"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(UnicodeCharacters, RtfUtf8, ::testing::Values(
    Utf8Case{"characterWithFallback", "{\\rtf1\\ansi don\\u8217?t}", {"don\xE2\x80\x99t"}},
    Utf8Case{"negativeParameter", "{\\rtf1\\ansi \\u-3913?}", {"\xEF\x82\xB7"}},
    Utf8Case{"surrogatePairIsOneCharacter", "{\\rtf1\\ansi \\u-10179?\\u-8704?!}",
             {"\xF0\x9F\x98\x80!"}},
    Utf8Case{"loneSurrogateGivesNothing", "{\\rtf1\\ansi a\\u-8704?b}", {"ab"}},
    Utf8Case{"fallbackCountOfTwo", "{\\rtf1\\ansi\\uc2\\u1046\\'c6\\'c6x}", {"\xD0\x96x"}},
    Utf8Case{"fallbackCountOfZero", "{\\rtf1\\ansi\\uc0\\u1046 x}", {"\xD0\x96x"}},
    Utf8Case{"lineBreakInsideTheFallback", "{\\rtf1\\ansi\\ansicpg932\\uc2\\u12293\r\n\\'81\\'58x}",
             {"\xE3\x80\x85x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Decoding must not disturb how lines are formed: \par still ends a line with a space, \tab and
// \line still give one space each, and skipped groups still add nothing.
INSTANTIATE_TEST_SUITE_P(LinesAsInTheDefaultMode, RtfUtf8, ::testing::Values(
    Utf8Case{"paragraphs", "{\\rtf1\\ansi Hello\\par World\\par}", {"Hello ", "World "}},
    Utf8Case{"skippedGroupsAndBreaks",
             "{\\rtf1\\ansi{\\*\\generator W;}{\\pict 0a0b}a\\tab b\\line c}", {"a b c"}},
    Utf8Case{"informationGroupTextStaysOut", "{\\rtf1\\ansi{\\info{\\title \\'e9}}x}", {"x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is 1 + 6000 * 2 = 12001 bytes, which needs three lines of at most 5000. The leading "a"
// puts the two-byte characters at odd offsets, so a cut after exactly 5000 bytes would fall inside
// one; without it every even cut would be harmless and the test would prove little.
TEST(RtfUtf8Lines, LongParagraphIsSplitOnACharacterBoundary)
{
    std::string body;
    for (int i = 0; i < 6000; ++i)
        body += "\\'c6";
    RtfReading reading = readRtf("{\\rtf1\\ansi\\ansicpg1251 a" + body + "}", TextOutput::utf8);
    ASSERT_EQ(reading.lines.size(), 3u);
    std::size_t characters = 0;
    for (const std::string& line : reading.lines) {
        EXPECT_TRUE(isValidUtf8(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
        EXPECT_LE(line.size(), 5000u);
        for (unsigned char byte : line)
            characters += (byte & 0xC0) != 0x80;
    }
    EXPECT_EQ(characters, 6001u);
}

// Font tables as long as a file can make them, in any order: every font keeps its own code page.
TEST(RtfUtf8Fonts, ManyFontsNumberedDownwardsKeepTheirCodePages)
{
    // Odd fonts use Windows-1251 and even ones name no charset, so they follow the document.
    // Counting down makes every new font the lowest so far, a costly order for a table that is
    // kept sorted by inserting at the front.
    constexpr int kFonts = 200000;
    std::string table = "{\\fonttbl";
    for (int font = kFonts - 1; font >= 0; --font)
        table += "{\\f" + std::to_string(font) + (font % 2 ? "\\fcharset204;}" : ";}");
    table += "{\\f10\\fcharset0;}}";  // a font declared again takes its new code page
    RtfReading reading = readRtf("{\\rtf1\\ansi" + table + "{\\f0 \\'c6}{\\f7 \\'c6}{\\f10 \\'c6}"
                                 "{\\f11 \\'c6}{\\f199999 \\'c6}}",
                                 TextOutput::utf8);
    EXPECT_EQ(reading.lines, Lines{"\xC3\x86\xD0\x96\xC3\x86\xD0\x96\xD0\x96"});
}

// All 20,000 fonts name different code pages, and the body changes font for each character, so a
// decoder has to be chosen again every time. Font 5000 alone names a real page here, which shows
// that the many failures around it do not affect its lookup.
TEST(RtfUtf8Fonts, ManyDistinctCodePagesEachReadOnce)
{
    // Code pages that do not exist read as Windows-1252; real ones among them still decode.
    constexpr int kFonts = 20000;
    std::string table = "{\\fonttbl";
    std::string body;
    for (int font = 0; font < kFonts; ++font) {
        int codePage = font == 5000 ? 1251 : 70000 + font;
        table += "{\\f" + std::to_string(font) + "\\cpg" + std::to_string(codePage) + ";}";
        body += "{\\f" + std::to_string(font) + " \\'c6}";
    }
    RtfReading reading = readRtf("{\\rtf1\\ansi" + table + "}" + body + "}", TextOutput::utf8);
    std::string text;
    // The text is 40,000 bytes in one paragraph and so arrives split over several lines. They are
    // joined with nothing between them, because a split is not a word break.
    for (const std::string& line : reading.lines)
        text += line;
    std::string expected;
    for (int font = 0; font < kFonts; ++font)
        expected += font == 5000 ? "\xD0\x96" : "\xC3\x86";
    // Comparing inside EXPECT_TRUE means that a failure prints the short message and not two
    // strings of 40,000 bytes.
    EXPECT_TRUE(text == expected) << "the text differs";
}

TEST(RtfUtf8Properties, ValuesAreDecodedTheSameWay)
{
    RtfReading reading = readRtf(
        "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf\\'f0\\'e8 \\u1046?\\{x\\}}{\\author Ann}"
        "{\\creatim\\yr2004\\mo3}{\\nofpages12}}Body}",
        TextOutput::utf8);
    using Property = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(reading.properties,
              (std::vector<Property>{{u"title", u"\u041F\u0440\u0438 \u0416{x}"},
                                     {u"author", u"Ann"},
                                     {u"creation", u"year 2004 month 3 "},
                                     {u"number of pages", u"12"}}));
    EXPECT_EQ(reading.lines, Lines{"Body"});
}

}  // namespace
}  // namespace flatdoc::testing
