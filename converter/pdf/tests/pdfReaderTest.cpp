// The PDF reader on PDFs the test writes: pages and their order, the document information,
// a PDF that needs a password, a cut one, and one without text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/document/TextSink.h"
#include "converter/program/conversion.h"
#include "converter/office/tests/officeTestSupport.h"
#include "converter/pdf/tests/pdfTestFiles.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

Bytes bytesOfText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct Converted {
    std::string text;
    std::string properties;
    std::string errors;
};

Converted convert(const std::string& path, ConversionMode mode, TextOutput textOutput)
{
    auto input = ByteStream::open(path.c_str());
    MemorySink output;
    MemorySink properties;
    ::testing::internal::CaptureStderr();
    convertDocument(path.c_str(), input.get(), ConversionOptions{mode, textOutput}, output,
                    properties);
    return {output.text(), properties.text(), ::testing::internal::GetCapturedStderr()};
}

TEST(PdfReader, PagesInOrderWithABlankLineBetween)
{
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> pages;
        Lines lines;
    } cases[] = {
        {"onePage", {{"Hello world", "second line"}}, {"Hello world", "second line"}},
        {"twoPages", {{"first page"}, {"second page"}}, {"first page", "", "second page"}},
        // A page without text adds no blank line of its own.
        {"emptyPageBetween", {{"one"}, {}, {"three"}}, {"one", "", "three"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (TextOutput mode : {TextOutput::documentBytes, TextOutput::utf8}) {
            ReadOutcome outcome = readDocumentBytes("doc.pdf", bytesOfText(makePdf(c.pages)), mode);
            EXPECT_EQ(outcome.openResult, 0);
            EXPECT_EQ(outcome.lines, c.lines);
        }
    }
}

TEST(PdfReader, DocumentInformationForMetadata)
{
    PdfOptions options;
    options.info = "/Title (Quarterly report) /Author (<C5>sa) /Producer (a writer) "
                   "/CreationDate (D:20091003140509Z)";
    // The author is PDFDocEncoding: 0xC5 is Å.
    options.info.replace(options.info.find("<C5>"), 4, "\xC5");
    std::string path = writeTemporaryFile("info.pdf", bytesOfText(makePdf({{"text"}}, options)));
    EXPECT_EQ(convert(path, ConversionMode::metadata, TextOutput::utf8).properties,
              "title: Quarterly report\nauthor: \u00c5sa\nproducer: a writer\n"
              "creation: 2009-10-03 14:05:09\n");
}

// The standard security handler with a user password: the empty one does not open it.
TEST(PdfReader, PasswordProtectedSaysSoAndGivesNoText)
{
    PdfOptions options;
    options.encrypt = "/Filter /Standard /V 1 /R 2 /P -4 "
                      "/O <" +
                      std::string(64, 'A') + "> /U <" + std::string(64, 'B') + ">";
    std::string path =
        writeTemporaryFile("locked.pdf", bytesOfText(makePdf({{"secret"}}, options)));
    Converted result = convert(path, ConversionMode::text, TextOutput::utf8);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.errors, path + " : encrypted; no text\n");
}

// Bytes lost inside the second page: the offsets after them are wrong, and the library finds
// the objects again by their headers.
TEST(PdfReader, DamagedGivesWhatCanBeRead)
{
    std::string damaged = makePdf({{"first page"}, {"second page"}});
    damaged.erase(damaged.find("(second page)") + 4, 40);
    ReadOutcome outcome = readDocumentBytes("damaged.pdf", bytesOfText(damaged));
    EXPECT_EQ(outcome.openResult, 0);
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines[0], "first page");
}

// Cut before its trailer, a PDF has nothing the library can open: no text, and no printable
// copy of its streams either, with the conversion's usual success.
TEST(PdfReader, NoTextAndNoDocumentGiveNoPrintableCopy)
{
    std::string whole = makePdf({{"first page"}, {"second page"}});
    const struct {
        const char* name;
        std::string file;
        std::string errors;  // after the path
    } cases[] = {
        {"emptyPage", makePdf({{}}), ""},
        {"cutBeforeTrailer", whole.substr(0, whole.find("8 0 obj")),
         " : unreadable PDF; no text\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeTemporaryFile("none.pdf", bytesOfText(c.file));
        Converted result = convert(path, ConversionMode::text, TextOutput::documentBytes);
        EXPECT_EQ(result.text, "");
        EXPECT_EQ(result.errors, c.errors.empty() ? "" : path + c.errors);
    }
}

// The kind comes from the content: a PDF named otherwise is read as one.
TEST(PdfReader, KnownByContentWhateverTheName)
{
    ReadOutcome outcome = readDocumentBytes("report.txt", bytesOfText(makePdf({{"by content"}})));
    EXPECT_EQ(outcome.lines, (Lines{"by content"}));
}

TEST(PdfReader, LongLineIsCutBetweenCharacters)
{
    std::string line(5000, 'x');
    PdfOptions options;
    options.fontSize = 1;
    options.pageWidth = 14400;
    ReadOutcome outcome =
        readDocumentBytes("long.pdf", bytesOfText(makePdf({{line + line}}, options)));
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[0] + outcome.lines[1], line + line);
}

}  // namespace
}  // namespace flatdoc::testing
