// The page streams through a window: held a few bytes at a time, every pattern meets the
// window's end somewhere, and the text must be the text of the page held whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/html/htmlEncoding.h"
#include "converter/html/htmlToText.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::ByteStream;
using flatdoc::MemorySink;
using flatdoc::TextOutput;

// Window sizes from a byte up: each cuts the cases' patterns at other places.
constexpr std::size_t kWindowSizes[] = {1, 2, 3, 5, 7, 13, 31, 64, 300};

std::string repeated(const std::string& text, std::size_t count)
{
    std::string result;
    for (std::size_t index = 0; index < count; ++index)
        result += text;
    return result;
}

// The text and what went to standard error (the title diagnostic).
struct Conversion {
    std::string text;
    std::string diagnostics;
};

// Converts one page with the given window and returns the text with the captured diagnostics. The
// check on the result is a non-fatal EXPECT, so the capture is ended even when the conversion
// reports false.
Conversion convert(const std::string& page, TextOutput textOutput, std::size_t windowSize)
{
    auto input = ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(page.data()), page.size()});
    MemorySink output;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(flatdoc::convertHtmlInput(*input, output, textOutput, windowSize));
    std::string diagnostics = testing::internal::GetCapturedStderr();
    return {output.text(), diagnostics};
}

// Takes one conversion as the reference and compares each small window with it, in both output
// modes. Only agreement is checked: a page needs no expected text here, and a mistake made alike
// at every window size has to be caught by the tests that spell the text out.
void expectSameInEveryWindow(const std::string& page)
{
    for (TextOutput textOutput : {TextOutput::documentBytes, TextOutput::utf8}) {
        // One byte more than the page, so that in the documentBytes mode the window has room for
        // all of it at once; the added byte also keeps the size above zero for an empty page.
        Conversion whole = convert(page, textOutput, page.size() + 1);
        for (std::size_t windowSize : kWindowSizes) {
            // Names the window size and the mode in a failure message, since a single test runs
            // through all the combinations.
            SCOPED_TRACE("window of " + std::to_string(windowSize) +
                         (textOutput == TextOutput::utf8 ? " bytes, -u" : " bytes"));
            Conversion streamed = convert(page, textOutput, windowSize);
            EXPECT_EQ(streamed.text, whole.text);
            // The title diagnostic is compared too, because a title may be cut by the window's end
            // just as the text may.
            EXPECT_EQ(streamed.diagnostics, whole.diagnostics);
        }
    }
}

struct StreamCase {
    const char* name;
    std::string page;
};

// Makes GoogleTest show the case by its name instead of dumping the bytes of the struct.
void PrintTo(const StreamCase& streamCase, std::ostream* out)
{
    *out << streamCase.name;
}

class HtmlStream : public testing::TestWithParam<StreamCase> {};

TEST_P(HtmlStream, GivesTheTextOfThePageHeldWhole)
{
    expectSameInEveryWindow(GetParam().page);
}

std::string caseName(const testing::TestParamInfo<StreamCase>& info)
{
    return info.param.name;
}

// A Russian word in windows-1251. Rows that declare koi8-r use the same bytes and decode them to
// other letters, which does no harm as only agreement is checked. It must stay above the tables,
// whose strings are built from it in order of definition.
const std::string kPrivet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

// Several rows are longer than the largest small window of 300 bytes: 700 spaces, 800 alternating
// blanks, a tag of over 900 bytes, references with 500 zeros. Others sit at the title limit: 85
// characters of three bytes make exactly 255, while 130 of two bytes make 260 and go past it. Byte
// 0x1C counts as "<" once the case bit is set, and the literal before "blockquote" is split
// because its "b" would otherwise be read as another hexadecimal digit.
const StreamCase kMarkupCases[] = {
    {"emittingTags", "<h1>T</h1><p class=x>a</p><ul><li>b</li></ul><cite>c</cite><br/>d"},
    {"closingTagsAndTableRows", "<tr><td>a</td></tr><div>b</div></p></br></h4>"},
    {"blockquoteIndent", "<blockquote><li>x<br>y</blockquote><br>z"},
    {"preformatted", "<pre>a\nb\r\nc</pre>d\ne"},
    {"title", "x<title>My page</title>y"},
    {"titleOf255AndOf256Bytes", "<title>" + std::string(255, 'a') + "</title><title>" +
                                    std::string(255, 'a') + "bcd</title>"},
    {"titleOfWholeCharacters", "<title>" + repeated("\xC3\xA9", 130) + "</title><title>" +
                                   repeated("\xE2\x82\xAC", 85) + "</title>"},
    {"unclosedTitle", "x<title>never closed"},
    {"patternsFoundInControlBytes", "\x1Ctitle>T\x1C/title>\x1C" "blockquote><li>a"},
    {"skippedBlocks", "<script>if (a<b) x();</script>A<STYLE a>p{}</StYlE>B<xml>c</xml>C"},
    {"closingTagCutEverywhere", "<script>" + repeated("</scrip</scri<", 10) + "</script>after"},
    {"unclosedScript", "x<script>" + repeated("var a = 1 < 2;\n", 50)},
    {"scriptNameThenLineBreak", "<script\n>var a;</script>B"},
    {"comments", "<!-- word --><!--a<b>c--><!-- -\r\x1E tail"},
    {"declarationsAndInstructions", "<!DOCTYPE html><?xml v?>x<! y>z< a<"},
    {"entities", "&lt;&amp;&Ntilde;&ntilde;&copy;&trade;&nbsp;&#233;&hellip;&AACUTE;&ETh; &"},
    {"references", "&eacute;&NotEqualTilde;&CounterClockwiseContourIntegral;&eacute &notx"},
    {"numericReferences", "&#233;&#xE9;&#x1F600;&#65&#0;&#x110000;&#; &#x;"},
    {"numericReferenceOfManyDigits", "&#" + std::string(500, '0') + "65;x&#x" +
                                         std::string(500, '0') + "41 y"},
    {"lineBreaks", "one\ntwo\r\nthree\n\n\nfour \nfive<b>x</b>\nsix"},
    {"blanksAfterLineBreaks", "line\r\n   <b>x\n \t<i>y\n  z\n\t\t\tw"},
    {"longBlankRunBeforeTag", "a\n" + std::string(700, ' ') + "<b>b"},
    {"longBlankRunBeforeText", "a\n" + repeated(" \t", 400) + "b"},
    {"blanksAfterLineBreakInsideTag", "<a\n    href=x\n   >y"},
    {"longTagInterior", "<a href=\"" + std::string(900, 'y') + "\">x</a>"},
    {"endsAtNul", std::string("ab<p>c\0<p>d", 11)},
    {"utf8Characters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <p>\xE3\x81\x82"},
};
INSTANTIATE_TEST_SUITE_P(Markup, HtmlStream, testing::ValuesIn(kMarkupCases), caseName);

// Decoding characters, the page is read through for its encoding first, and a character of a
// converted page may be cut by the end of a piece.
const StreamCase kEncodingCases[] = {
    {"utf16LittleEndian", std::string("\xFF\xFE<\0p\0>\0\x1F\x04@\x04 \0=\xD8\x00\xDE", 18)},
    {"utf16BigEndian", std::string("\xFE\xFF\0<\0b\0r\0>\0a\xD8=\xDE\x00\0\0\0z", 20)},
    {"utf16OddLength", std::string("\xFF\xFE" "a\0b", 5)},
    {"metaCharset", "<meta charset=windows-1251><p>" + kPrivet1251},
    {"metaInHttpEquiv",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">" + kPrivet1251},
    {"metaLaterInTheHead", std::string(1100, ' ') + "<meta charset=windows-1251>" + kPrivet1251},
    {"metaCutByThePrescan", std::string(1010, ' ') + "<meta charset=windows-1251>" + kPrivet1251},
    {"metaAfterTheBody", "<body>" + std::string(1100, ' ') + "<meta charset=koi8-r>" +
                             kPrivet1251},
    {"metaBeforeBodyThatCutsIt", "<meta charset=koi8-r<body>" + kPrivet1251},
    {"multiByteEncoding", "<meta charset=shift_jis>" + repeated("\x82\xA0\x82\xA2<p>", 20)},
    {"statefulEncoding", "<meta charset=iso-2022-jp>\x1B$B$\"$$\x1B(B<p>x\x1B$B$\"\x1B(B"},
    {"byteOrderMarkWithBrokenUtf8", "\xEF\xBB\xBF<meta charset=koi8-r>a\xE9" "b\xE2\x82"},
    {"undeclaredWindows1252", "caf\xE9 \x93q\x94 <title>\xE9t\xE9</title>"},
    {"validUtf8CutEverywhere", repeated("\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9" "a", 20)},
};
// The UTF-16 rows give their lengths because they are full of NUL bytes. Their units D83D DE00 are
// a surrogate pair for one character, which becomes four bytes in UTF-8 and can be cut by a small
// window. In "metaCutByThePrescan" 1010 spaces and the 14 bytes of "<meta charset=" add up to
// 1024, so the prescan ends just before the encoding's name.
INSTANTIATE_TEST_SUITE_P(Encodings, HtmlStream, testing::ValuesIn(kEncodingCases), caseName);

std::string readFile(const fs::path& path)
{
    // Binary mode matters: a translation of CR LF to LF on reading would change the line breaks
    // that the scan tells apart. A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(HtmlStreamCorpus, RealPagesGiveTheTextOfThePageHeldWhole)
{
    // With an error code the iterator's constructor does not throw for a missing directory but
    // gives an empty range, so the loop is passed over and the test is skipped below.
    std::error_code error;
    int pages = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(LUMERA_CORPUS_DIR), error)) {
        std::string extension = entry.path().extension().string();
        // The comparison is case-sensitive, so a page named with ".HTML" is not counted.
        if (extension != ".html" && extension != ".htm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string page = readFile(entry.path());
        for (TextOutput textOutput : {TextOutput::documentBytes, TextOutput::utf8}) {
            // Eight conversions for each page, one reference and three windows in each of the two
            // modes; fewer window sizes than for the tables, as whole pages are far longer than
            // their rows.
            Conversion whole = convert(page, textOutput, page.size() + 1);
            for (std::size_t windowSize : {7, 61, 509})
                EXPECT_EQ(convert(page, textOutput, windowSize).text, whole.text);
        }
        ++pages;
    }
    // Reports a skip rather than a pass when nothing was compared.
    if (pages == 0)
        GTEST_SKIP() << "no corpus in " << LUMERA_CORPUS_DIR;
}

TEST(HtmlMetaCharsetInPieces, IsFoundWhereverThePiecesEnd)
{
    // Two decoys come first, a charset on a tag that is no <meta> and a <meta> without one. The
    // real declaration mixes letter case, puts spaces around "=" and nests single quotes in double
    // ones.
    const std::string page =
        "<p charset=x><meta name=a><META content=\"text/html; CharSet = 'KOI8-R'\">";
    // Size 1 ends a piece after every byte, and the last size feeds the page whole. With 5, the 72
    // bytes arrive as 14 full pieces and one of 2, as substr shortens the last.
    for (std::size_t pieceSize = 1; pieceSize <= page.size(); ++pieceSize) {
        // A new finder for each piece size, since it carries what it has read from one feed to the
        // next.
        flatdoc::html::MetaCharsetFinder finder(page.size());
        for (std::size_t at = 0; at < page.size(); at += pieceSize)
            finder.feed(std::string_view(page).substr(at, pieceSize));
        EXPECT_EQ(finder.charset(), "koi8-r") << "pieces of " << pieceSize;
    }
}

}  // namespace
