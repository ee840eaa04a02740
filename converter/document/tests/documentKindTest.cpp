/*
 * Checks how a document's kind is told from its file name, its first bytes and, for compound
 * files, a probe that looks for a workbook. One table of cases is run over real files in a scratch
 * folder, and a second over streams in memory that count the calls of the probe. Separate tests
 * cover the bare signatures and the HTML extension.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/document/documentKind.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::DocumentKind;

// One row of the name test. The name also becomes part of the test's name and of its folder, so it
// must be unique and made of letters, digits or underscores. An empty fileName means that no file
// is written.
struct KindCase {
    const char* name;
    const char* fileName;
    std::string contents;
    DocumentKind expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const KindCase& row, std::ostream* out)
{
    *out << row.name;
}

// These strings must stay above kKindCases, which copies them: objects at namespace scope in one
// source are initialised in the order of their definitions.
const std::string kRtf = "{\\rtf1\\ansi x}";
const std::string kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest";
const std::string kPlainWord = "\xDB\xA5 rest";

const KindCase kKindCases[] = {
    {"abiword", "a.abw", "", DocumentKind::abiword},
    {"scribusBothKeys", "a.sla", "", DocumentKind::scribus},
    {"xmlAndSvg", "a.svg", "", DocumentKind::xml},
    {"html", "a.html", "", DocumentKind::html},
    {"htmMatchesBeforeHtml", "a.htmx", "", DocumentKind::html},
    {"text", "notes.txt", "", DocumentKind::text},
    {"spreadsheet", "a.xls", "", DocumentKind::spreadsheet},
    {"presentation", "a.ppt", "", DocumentKind::powerPoint},
    {"slideShow", "a.pps", "", DocumentKind::powerPoint},
    {"wordPerfectPrefix", "a.wpd", "", DocumentKind::wordPerfect},
    {"mht", "a.mhtml", "", DocumentKind::mhtml},
    {"upperCaseDocTakesContentTest", "REPORT.DOC", kRtf, DocumentKind::rtf},
    {"upperCaseWordContent", "REPORT.DOC", kCompoundFile, DocumentKind::word},
    {"mixedCasePresentation", "Slides.Ppt", "", DocumentKind::powerPoint},
    {"upperCaseHtml", "page.HTM", "", DocumentKind::html},
    {"trailingDotHasNoExtension", "archive.", "", DocumentKind::unrecognised},
    {"noDot", "README", "", DocumentKind::unrecognised},
    {"unknownExtension", "a.zip", "", DocumentKind::unrecognised},
    {"extensionShorterThanKey", "a.do", kRtf, DocumentKind::unrecognised},
    {"rtfContentInDoc", "report.doc", kRtf, DocumentKind::rtf},
    {"wordContentInRtf", "report.rtf", kCompoundFile, DocumentKind::word},
    {"plainWordSignature", "report.doc", kPlainWord, DocumentKind::word},
    {"docxPrefixTakesContentTest", "report.docx", kRtf, DocumentKind::rtf},
    {"docWithOtherContent", "report.doc", "PK\x03\x04", DocumentKind::unrecognised},
    {"emptyDoc", "empty.doc", "", DocumentKind::unrecognised},
    {"missingDoc", "", "", DocumentKind::unrecognised},
};

class DetectDocumentKind : public testing::TestWithParam<KindCase> {};

TEST_P(DetectDocumentKind, FromNameAndFirstBytes)
{
    const KindCase& kindCase = GetParam();
    // The process id keeps test processes that run at the same time out of each other's folders,
    // and the case name does so for the rows.
    fs::path folder = fs::temp_directory_path() / ("kind-" + std::to_string(getpid()) + "-" + kindCase.name);
    fs::create_directories(folder);
    std::string path = (folder / (kindCase.fileName[0] ? kindCase.fileName : "absent.doc")).string();
    // The stream is a temporary that is closed at the end of the statement, so the contents are on
    // file before the input is opened. Empty contents still create a file, unlike an empty file
    // name.
    if (kindCase.fileName[0])
        std::ofstream(path, std::ios::binary) << kindCase.contents;
    auto input = flatdoc::ByteStream::open(path.c_str());
    EXPECT_EQ(flatdoc::detectDocumentKind(path.c_str(), input.get()), kindCase.expected);
    // The input is still open at this point; POSIX lets an open file be removed.
    fs::remove_all(folder);
}

// Names each test after its row, where GoogleTest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Cases, DetectDocumentKind, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each signature is tried whole and then one byte short. The last check puts a space before a
// whole RTF signature, which must stand at the very first byte.
TEST(DetectWordOrRtfContent, NeedsWholeSignatures)
{
    auto detect = [](const std::string& bytes) {
        return flatdoc::detectWordOrRtfContent(std::span(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    };
    EXPECT_EQ(detect("\xDB\xA5"), DocumentKind::word);
    EXPECT_EQ(detect("\xDB"), DocumentKind::unrecognised);
    EXPECT_EQ(detect(kCompoundFile.substr(0, 8)), DocumentKind::word);
    EXPECT_EQ(detect(kCompoundFile.substr(0, 7)), DocumentKind::unrecognised);
    EXPECT_EQ(detect("{\\rtf"), DocumentKind::rtf);
    EXPECT_EQ(detect("{\\rt"), DocumentKind::unrecognised);
    EXPECT_EQ(detect(" {\\rtf"), DocumentKind::unrecognised);
}

// A PDF, and a compound file that the probe finds a workbook in, whatever their names; the
// probe is asked about compound files alone.
TEST(DetectKindByContent, PdfAndWorkbookWhateverTheExtension)
{
    // A static needs no capture, so both probes below can count their calls and remain captureless
    // lambdas.
    static int probed = 0;
    // The comma counts the call first and then gives the answer.
    auto saysWorkbook = [](flatdoc::ByteStream&) { return ++probed, true; };
    auto saysOther = [](flatdoc::ByteStream&) { return ++probed, false; };
    // The last column is the number of probe calls expected. The PDF signature wins over .doc
    // without a probe, but not with a space before it. A compound file is word under .doc when the
    // probe says no or is null, and spreadsheet even under .bin when it says yes.
    const struct {
        const char* path;
        std::string bytes;
        flatdoc::WorkbookProbe probe;
        DocumentKind expected;
        int probes;
    } cases[] = {
        {"paper.txt", "%PDF-1.7\n", saysWorkbook, DocumentKind::pdf, 0},
        {"paper.doc", "%PDF-1.7\n", nullptr, DocumentKind::pdf, 0},
        {"paper.pdf", "%PDF", nullptr, DocumentKind::pdf, 0},  // by its extension
        {"paper.txt", " %PDF-1.7", nullptr, DocumentKind::text, 0},
        {"sheet.doc", kCompoundFile, saysWorkbook, DocumentKind::spreadsheet, 1},
        {"sheet.bin", kCompoundFile, saysWorkbook, DocumentKind::spreadsheet, 1},
        {"letter.doc", kCompoundFile, saysOther, DocumentKind::word, 1},
        {"letter.doc", kCompoundFile, nullptr, DocumentKind::word, 0},
        {"notes.txt", "plain", saysWorkbook, DocumentKind::text, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.bytes.substr(0, 5));
        // The counter is shared by all rows, so each starts again from zero.
        probed = 0;
        auto input = flatdoc::ByteStream::overMemory(
            std::span(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
        EXPECT_EQ(flatdoc::detectDocumentKind(c.path, input.get(), c.probe), c.expected);
        EXPECT_EQ(probed, c.probes);
    }
}

// The whole extension has to match here: page.htmx is refused, though detectDocumentKind takes
// a.htmx for HTML by its prefix.
TEST(HasHtmlExtension, IgnoresCaseOfTheLastExtensionOnly)
{
    EXPECT_TRUE(flatdoc::hasHtmlExtension("page.htm"));
    EXPECT_TRUE(flatdoc::hasHtmlExtension("page.HTM"));
    EXPECT_TRUE(flatdoc::hasHtmlExtension("dir/page.HtMl"));
    EXPECT_FALSE(flatdoc::hasHtmlExtension("page.html.txt"));
    EXPECT_FALSE(flatdoc::hasHtmlExtension("page.htmx"));
    EXPECT_FALSE(flatdoc::hasHtmlExtension("page"));
    EXPECT_FALSE(flatdoc::hasHtmlExtension("page."));
}

}  // namespace
