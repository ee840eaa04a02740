/*
 * Compares small pages with the exact bytes that convertHtmlPage returns for them, in tables of
 * name, page and expected text. Each table is instantiated on the one HtmlScan test, so a new rule
 * usually needs just a new row. The separate tests at the end cover what a row cannot show: the
 * title diagnostic on standard error, growth of the output buffer, and the byte comparison that
 * the patterns rest on. The expected strings hold document bytes such as \x81\x45 for a list
 * bullet, not UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/html/htmlScanner.h"
#include "converter/html/htmlToText.h"

namespace {

using flatdoc::convertHtmlPage;

struct ScanCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    // A std::string rather than a C string, because a page may hold a NUL byte: "pageEndsAtNul"
    // gives its length of 8, without which the literal would stop after "ab".
    std::string page;
    std::string expected;
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& stream, const ScanCase& scanCase)
{
    return stream << scanCase.name;
}

class HtmlScan : public testing::TestWithParam<ScanCase> {};

TEST_P(HtmlScan, GivesExpectedText)
{
    // A page with a title writes a diagnostic to standard error. The capture keeps it out of the
    // test log and must be ended before the next one starts, as GoogleTest allows one at a time.
    testing::internal::CaptureStderr();
    std::string text = convertHtmlPage(GetParam().page);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, GetParam().expected);
}

std::string caseName(const testing::TestParamInfo<ScanCase>& info)
{
    return info.param.name;
}

const ScanCase kTagCases[] = {
    {"paragraph", "<p>Hello</p>", "\n\nHello\n"},
    {"upperCaseTagWithAttribute", "<P class=x>A", "\n\nA"},
    {"nameFollowedByLineBreakIsDropped", "<p\nx>A", "A"},
    {"slashBeforeCloseIsDropped", "<br/>A", "A"},
    {"headingsBreakLines", "<h1>T</h1>x", "\nT\nx"},
    {"citeGivesQuotes", "<cite>c</cite>", "\"c\""},
    {"listItemGivesBullet", "<ul><li>one", "\n\n\t\x81\x45one"},
    {"listItemInsideBlockquoteIsIndented", "<blockquote><li>x", "\n\t\t\x81\x45x"},
    {"blockquoteEndsIndent", "<blockquote><br>a</blockquote><br>b", "\n\ta\nb"},
    {"blockquoteWithAttributeDoesNotIndent", "<blockquote class=q><br>a", "\na"},
    {"tableRowEndBreaksLine", "<tr><td>a</td><td>b</td></tr>c", "ab\nc"},
    {"unknownTagDropped", "<span style=\"x\">s</span>", "s"},
    {"declarationDropped", "<!DOCTYPE html>x", "x"},
    {"processingInstructionDropped", "<?xml version=\"1.0\"?>x", "x"},
    {"lessThanBeforeBlankStays", "a < b", "a < b"},
    {"lessThanAtEndStays", "a<", "a<"},
    {"onlyTags", "<html><body></body></html>", ""},
    {"pageEndsAtNul", std::string("ab\0<p>cd", 8), "ab"},
};
INSTANTIATE_TEST_SUITE_P(Tags, HtmlScan, testing::ValuesIn(kTagCases), caseName);

// Names are matched without regard to case in this mode, and what is not in the table stays as
// written, numeric references included. "&AACUTE;" gives a space while "&ETh;" gives the same byte
// as "&Eth;", so the order in which rows are tried matters.
const ScanCase kEntityCases[] = {
    {"lessThanAndAmpersand", "&lt;&amp;", "<&"},
    {"greaterThanAndQuote", "&gt;&quot;", ">\""},
    {"numericReferencePassesThrough", "&#233;", "&#233;"},
    {"unknownNamePassesThrough", "&hellip;", "&hellip;"},
    {"upperCaseFormMatchesCapitalRow", "&AACUTE;", " "},
    {"mixedCaseMatchesLowerRow", "&Eth;", "\xD1"},
    // Any case form of a name matches its lower-case row, whatever the capital rows say.
    {"anyCaseFormMatchesLowerRow", "&ETh;", "\xD1"},
    {"fixedBytes", "&ntilde;&copy;&reg;&trade;&nbsp;", "\xA4(c)(r)tm "},
    {"ampersandAlone", "a & b", "a & b"},
};
INSTANTIATE_TEST_SUITE_P(Entities, HtmlScan, testing::ValuesIn(kEntityCases), caseName);

// The opening of a block counts only in its exact form: "<script\n>" is dropped as a tag and its
// content stays as text, and "<pre class=x>" does not keep line feeds.
const ScanCase kBlockCases[] = {
    {"scriptSkippedWhole", "<script>if (a<b) x();</script>After", "After"},
    {"scriptInCapitalsWithAttributes", "<SCRIPT type=x>a<b</ScRiPt>After", "After"},
    {"scriptNameFollowedByLineBreakIsNotSkipped", "<script\n>var a;</script>B", "var a;B"},
    {"styleSkipped", "<style>p { x }</style>t", "t"},
    {"unclosedScriptDropsRest", "x<script>abc", "x"},
    {"commentRenderedUnderHeading", "<!-- word -->", "\nComment:\n\t word \n"},
    {"tagsInsideCommentDropped", "<!--a<b>c-->", "\nComment:\n\tac\n"},
    {"preKeepsBareLineFeed", "<pre>a\nb</pre>", "a\nb"},
    {"preWithAttributeIsNotPre", "<pre class=x>a\nb", "a b"},
};
INSTANTIATE_TEST_SUITE_P(Blocks, HtmlScan, testing::ValuesIn(kBlockCases), caseName);

// A bare LF separates the words on either side of it, as a space does.
const ScanCase kLineBreakCases[] = {
    {"bareLineFeedSeparatesWords", "one\ntwo", "one two"},
    {"crLfGivesLineFeed", "one\r\ntwo", "one\ntwo"},
    {"crLfInsidePreGivesLineFeed", "<pre>a\r\nb</pre>", "a\nb"},
    {"lineFeedAfterSpaceAddsNothing", "one \ntwo", "one two"},
    {"lineFeedAfterTabAddsNothing", "one\t\ntwo", "one\ttwo"},
    {"lineFeedAtStartAddsNothing", "\nstart", "start"},
    {"lineFeedAfterBreakAddsNothing", "<p>\nHello", "\n\nHello"},
    {"lineFeedsInARowGiveOneSpace", "a\n\n\nb", "a b"},
    {"lineFeedInsideTagAddsNothing", "a<b\nc>d", "ad"},
    {"lineFeedAfterTagBetweenWords", "<b>bold</b>\nnext", "bold next"},
    {"blanksBeforeTagAfterLineBreakDropped", "line\r\n   <b>x", "line\nx"},
    {"blanksBeforeTagAfterBareLineFeedDropped", "line\n \t<b>x", "line x"},
    {"blanksBeforeTextAfterLineBreakKept", "a\r\n  b", "a\n  b"},
};
INSTANTIATE_TEST_SUITE_P(LineBreaks, HtmlScan, testing::ValuesIn(kLineBreakCases), caseName);

std::string repeated(char byte, std::size_t count)
{
    return std::string(count, byte);
}

// A title holds at most 255 bytes. In "titleOf256BytesGivenUp" the 255 letters fill it, the "b"
// after them makes the scan give the title up and is lost with them, and "cd" goes on as ordinary
// text.
const ScanCase kTitleCases[] = {
    {"titleOnItsOwnLine", "<title>My page</title>x", "Title: My page\nx"},
    {"titleInCapitals", "<TITLE>T</TITLE>", "Title: T\n"},
    {"titleOf255BytesPrinted", "<title>" + repeated('a', 255) + "</title>",
     "Title: " + repeated('a', 255) + "\n"},
    {"titleOf256BytesGivenUp", "<title>" + repeated('a', 255) + "bcd</title>", "cd"},
    {"unclosedTitleDropsRest", "x<title>never closed", "x"},
    {"titleWithAttributeIsATag", "<title lang=en>T</title>", "T"},
};
INSTANTIATE_TEST_SUITE_P(Titles, HtmlScan, testing::ValuesIn(kTitleCases), caseName);

TEST(HtmlTitle, WritesDiagnosticWithInputName)
{
    // Captured here to be compared: the name in the diagnostic is the default value of the
    // diagnosticName parameter.
    testing::internal::CaptureStderr();
    convertHtmlPage("<title>My page</title>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\\test.htm: [My page]\n");
}

TEST(HtmlOutput, GrowsPastThePageSizeWithoutLosingText)
{
    // Inside a blockquote each four-byte "<li>" gives five bytes, so the result outgrows the page
    // and any slack proportional to it.
    std::string page = "<blockquote>";
    // The page is 12 + 20000 * 4 = 80012 bytes and convertHtmlPage reserves 4096 more, 84108 in
    // all, while the text takes 100000, so the buffer has to be enlarged during the scan.
    for (int item = 0; item < 20000; ++item)
        page += "<li>";
    std::string text = convertHtmlPage(page);
    // An assertion that ends the test, because the substr below would start at a wrapped-around
    // offset if the text had fewer than five bytes.
    ASSERT_EQ(text.size(), 20000u * 5);
    EXPECT_EQ(text.substr(text.size() - 5), "\n\t\t\x81\x45");
}

TEST(HtmlMatching, AppliesTheCaseBitToEveryByte)
{
    using flatdoc::html::matchesAt;
    // The page's byte is compared with bit 0x20 set: "\r" is 0x0D and becomes 0x2D, a "-"; 0x1E
    // becomes 0x3E, a ">". Control bytes can therefore complete a pattern.
    EXPECT_TRUE(matchesAt("\r", 0, "-"));
    EXPECT_TRUE(matchesAt("\x1E", 0, ">"));
    EXPECT_TRUE(matchesAt("SCRIPT", 0, "script"));
    // The bit is set on the page's byte and not on the pattern's, so a pattern written in capitals
    // matches no letter.
    EXPECT_FALSE(matchesAt("script", 0, "SCRIPT"));
    EXPECT_FALSE(matchesAt("scrip", 0, "script"));
    // An offset past the end of the text is a plain mismatch, so a caller may look ahead without
    // checking the length first.
    EXPECT_FALSE(matchesAt("ab", 3, "a"));
}

}  // namespace
