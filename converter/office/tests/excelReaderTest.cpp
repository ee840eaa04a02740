// The Excel reader on workbooks built record by record: each kind of cell, rows and sheets,
// the shared strings across their continue records, code pages, encryption and broken records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/document/TextSink.h"
#include "converter/program/conversion.h"
#include "converter/office/tests/officeTestSupport.h"
#include "converter/office/biffNumbers.h"
#include "converter/office/tests/workbookBuilder.h"

namespace flatdoc::testing {
namespace {

using namespace biff;
using Lines = std::vector<std::string>;

// Bytes of an FORMULA result that is not a number: its kind in the first byte, a value in the
// third, and 0xFFFF in the last two.
Bytes formulaResult(std::uint8_t kind, std::uint8_t value)
{
    return {kind, 0, value, 0, 0, 0, 0xFF, 0xFF};
}

Bytes stringRecord(const std::u16string& text)
{
    return record(0x0207, unicodeString(text, 2, true));
}

Bytes oneSheet(const std::vector<Bytes>& cells, const std::vector<Bytes>& globals = {})
{
    return workbookFile(workbookStream(globals, {Sheet{u"S", cells}}));
}

// The sheet's lines, after its name.
Lines cellLines(const ReadOutcome& outcome)
{
    if (outcome.lines.empty())
        return {};
    return Lines(outcome.lines.begin() + 1, outcome.lines.end());
}

TEST(ExcelReader, EachCellRecordGivesItsText)
{
    Bytes sst = sharedStrings(
        concat({uint32Bytes(1), uint32Bytes(1), unicodeString(u"shared", 2, false)}), {});
    const struct {
        const char* name;
        std::vector<Bytes> cells;
        Lines lines;
    } cases[] = {
        {"labelSst", {labelSst(0, 0, 0)}, {"shared"}},
        {"labelSstPastTheTable", {labelSst(0, 0, 7), label8(0, 1, u"kept")}, {"\tkept"}},
        {"label", {label8(0, 0, u"plain label")}, {"plain label"}},
        {"richString",
         {record(0x00D6, concat({Bytes{0, 0, 0, 0, 0, 0}, unicodeString(u"rich", 2, false),
                                 uint16Bytes(1), Bytes(4, 0)}))},
         {"rich"}},
        {"integralNumber", {number(0, 0, 3.0)}, {"3"}},
        {"fraction", {number(0, 0, -1.25)}, {"-1.25"}},
        {"largeNumber", {number(0, 0, 1.5e20)}, {"1.5e+20"}},
        {"rkInteger", {rk(0, 0, (42u << 2) | 2)}, {"42"}},
        {"rkIntegerHundredths", {rk(0, 0, (1234u << 2) | 3)}, {"12.34"}},
        {"rkDouble", {rk(0, 0, 0x3FF80000)}, {"1.5"}},
        {"mulRk",
         {record(0x00BD,
                 concat({uint16Bytes(2), uint16Bytes(1), uint16Bytes(0), uint32Bytes((7u << 2) | 2),
                         uint16Bytes(0), uint32Bytes((8u << 2) | 2), uint16Bytes(2)}))},
         {"\t7\t8"}},
        {"boolean", {boolErr(0, 0, 1, false), boolErr(0, 1, 0, false)}, {"TRUE\tFALSE"}},
        {"error", {boolErr(0, 0, 0x07, true)}, {"#DIV/0!"}},
        {"formulaNumber", {formula(0, 0, doubleBytes(2.5))}, {"2.5"}},
        {"formulaString",
         {formula(0, 0, formulaResult(0, 0)), stringRecord(u"from formula")},
         {"from formula"}},
        {"formulaBoolean", {formula(0, 0, formulaResult(1, 1))}, {"TRUE"}},
        // A long text goes on in a CONTINUE record, whose first byte makes it 16-bit.
        {"formulaStringAcrossContinue",
         {formula(0, 0, formulaResult(0, 0)),
          record(0x0207, concat({uint16Bytes(6), Bytes{0}, bytesOf("abc")})),
          record(0x003C, concat({Bytes{1}, utf16Bytes(u"def")})), label8(0, 1, u"next")},
         {"abcdef\tnext"}},
        {"formulaEmptyString",
         {formula(0, 0, formulaResult(3, 0)), label8(0, 1, u"next")},
         {"\tnext"}},
        // A STRING without its formula before it belongs to no cell.
        {"strayString", {stringRecord(u"stray"), label8(0, 0, u"cell")}, {"cell"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOutcome outcome = readDocumentBytes("cells.xls", oneSheet(c.cells, {sst}));
        ASSERT_EQ(outcome.openResult, 0);
        EXPECT_EQ(cellLines(outcome), c.lines);
    }
}

TEST(ExcelReader, RowsAndSheetsInWorkbookOrder)
{
    Bytes stream = workbookStream(
        {}, {Sheet{u"First", {label8(0, 0, u"a"), label8(0, 2, u"c"), number(3, 1, 5)}},
             Sheet{u"Empty", {}}, Sheet{u"Second", {label8(1, 0, u"x"), label8(1, 0, u"again")}}});
    ReadOutcome outcome = readDocumentBytes("order.xls", workbookFile(stream));
    EXPECT_EQ(outcome.lines, (Lines{"First", "a\t\tc", "\t5", "", "Second", "x\tagain"}));
}

TEST(ExcelReader, EmbeddedChartCellsAreNotTheSheets)
{
    Bytes chartBof =
        record(0x0809, concat({uint16Bytes(0x0600), uint16Bytes(0x0020), Bytes(12, 0)}));
    Bytes stream =
        workbookStream({}, {Sheet{u"S",
                                  {label8(0, 0, u"before"), chartBof, label8(5, 0, u"chart label"),
                                   record(0x000A, {}), label8(0, 1, u"after")}}});
    ReadOutcome outcome = readDocumentBytes("chart.xls", workbookFile(stream));
    EXPECT_EQ(outcome.lines, (Lines{"S", "before\tafter"}));
}

// A string split between the SST record and a CONTINUE record, whose first byte switches the
// rest of its characters from 8 to 16 bits; a rich string whose runs cross the next boundary.
TEST(ExcelReader, SharedStringsAcrossContinueRecords)
{
    Bytes body = concat(
        {uint32Bytes(3), uint32Bytes(3), uint16Bytes(6), Bytes{0}, bytesOf("abc"),  // "abc" + ...
         Bytes{1}, utf16Bytes(u"\u0141ef"),  // ... "Łef", 16-bit
         uint16Bytes(4), Bytes{0x08}, uint16Bytes(2), bytesOf("rich"), Bytes(8, 0x55),  // its runs
         uint16Bytes(2), Bytes{1}, utf16Bytes(u"\u00e9!")});
    std::size_t firstBreak = 8 + 3 + 3;                    // after "abc"
    std::size_t secondBreak = firstBreak + 7 + 5 + 4 + 3;  // inside the runs
    Bytes sst = sharedStrings(body, {firstBreak, secondBreak});
    Bytes file = oneSheet({labelSst(0, 0, 0), labelSst(0, 1, 1), labelSst(0, 2, 2)}, {sst});

    EXPECT_EQ(cellLines(readDocumentBytes("sst.xls", file, TextOutput::utf8)),
              (Lines{"abc\u0141ef\trich\t\u00e9!"}));
    // The default mode gives the low byte of each 16-bit character.
    EXPECT_EQ(cellLines(readDocumentBytes("sst.xls", file)), (Lines{"abcAef\trich\t\xe9!"}));
}

TEST(ExcelReader, WideSheetNameInBothModes)
{
    Bytes stream =
        workbookStream({}, {Sheet{u"\u03a9\u03bc\u03ad\u03b3\u03b1", {label8(0, 0, u"v")}, true}});
    EXPECT_EQ(readDocumentBytes("name.xls", workbookFile(stream), TextOutput::utf8).lines,
              (Lines{"\u03a9\u03bc\u03ad\u03b3\u03b1", "v"}));
    EXPECT_EQ(readDocumentBytes("name.xls", workbookFile(stream)).lines,
              (Lines{"\xa9\xbc\xad\xb3\xb1", "v"}));
}

TEST(ExcelReader, TabsAndLineBreaksInACellKeepTheRowOneLine)
{
    ReadOutcome outcome = readDocumentBytes(
        "breaks.xls", oneSheet({label8(0, 0, u"one\ntwo\tthree\r")}), TextOutput::utf8);
    EXPECT_EQ(cellLines(outcome), (Lines{"one two three "}));
}

// Excel 5 and 95 write a "Book" stream of 8-bit strings in the workbook's code page.
TEST(ExcelReader, Biff5StringsInTheirCodePage)
{
    Bytes cyrillic = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};  // "Привет" in Windows-1251
    Bytes stream = workbookStream({record(0x0042, uint16Bytes(1251))},
                                  {Sheet{u"List", {label5(0, 0, cyrillic), number(0, 1, 7)}}}, 5);
    Bytes file = workbookFile(stream, "Book");
    EXPECT_EQ(readDocumentBytes("old.xls", file, TextOutput::utf8).lines,
              (Lines{"List", "\u041f\u0440\u0438\u0432\u0435\u0442\t7"}));
    EXPECT_EQ(readDocumentBytes("old.xls", file).lines,
              (Lines{"List", std::string(cyrillic.begin(), cyrillic.end()) + "\t7"}));
}

// A worksheet of Excel 2 to 4 is a file of records by itself, without a compound file.
TEST(ExcelReader, Biff2WorksheetFile)
{
    Bytes attributes = {0, 0, 0};
    Bytes file = concat(
        {record(0x0009, concat({uint16Bytes(2), uint16Bytes(0x0010)})),
         record(0x0004,
                concat({uint16Bytes(0), uint16Bytes(0), attributes, Bytes{5}, bytesOf("hello")})),
         record(0x0003, concat({uint16Bytes(0), uint16Bytes(1), attributes, doubleBytes(0.5)})),
         record(0x0002, concat({uint16Bytes(1), uint16Bytes(0), attributes, uint16Bytes(12)})),
         record(0x000A, {})});
    EXPECT_EQ(readDocumentBytes("sheet.xls", file).lines, (Lines{"hello\t0.5", "12"}));
}

// A number cell shows through its XF's format: a built-in one, or one of the workbook's own.
TEST(ExcelReader, NumbersThroughTheirCellFormats)
{
    Bytes isoFormat =
        record(0x041E, concat({uint16Bytes(170), unicodeString(u"d/m/yyyy h:mm", 2, false)}));
    auto xf = [](std::uint16_t format) {
        return record(0x00E0, concat({uint16Bytes(0), uint16Bytes(format), Bytes(16, 0)}));
    };
    Bytes file =
        oneSheet({number(0, 0, 39724.0, 1), number(0, 1, 0.25, 2), number(0, 2, 39724.5, 3),
                  number(0, 3, 1234.5, 4), number(0, 4, 1234.5, 9)},
                 {isoFormat, xf(0), xf(14), xf(10), xf(170), xf(4)});
    EXPECT_EQ(cellLines(readDocumentBytes("formats.xls", file)),
              (Lines{"2008-10-03\t25.00%\t2008-10-03 12:00:00\t1,234.50\t1234.5"}));
}

TEST(ExcelNumbers, FormatsAsTheCellShows)
{
    const struct {
        const char* code;
        double value;
        bool from1904;
        const char* text;
    } cases[] = {
        {"General", 42.0, false, "42"},
        {"General", 0.1, false, "0.1"},
        {"General", 0.1 + 0.2, false, "0.3"},
        {"General", 1.0 / 3.0, false, "0.333333333333333"},
        {"General", 1234.56, false, "1234.56"},
        {"General", -0.05, false, "-0.05"},
        {"General", 2.5e-7, false, "2.5e-07"},
        {"0.00", 2.005, false, "2.01"},
        {"#,##0", -1234567.0, false, "-1,234,567"},
        {"0%", 0.025, false, "3%"},
        {"0.00E+00", 198000000.0, false, "1.98E+08"},
        {"yyyy-mm-dd", 1.0, false, "1900-01-01"},
        {"yyyy-mm-dd", 59.0, false, "1900-02-28"},
        {"yyyy-mm-dd", 60.0, false, "1900-02-29"},
        {"yyyy-mm-dd", 61.0, false, "1900-03-01"},
        {"d-mmm-yy", 0.0, true, "1904-01-01"},
        {"h:mm AM/PM", 0.75, false, "18:00:00"},
        {"[h]:mm:ss", 1.5, false, "12:00:00"},
        {"mm:ss", 0.5 / 24 / 60, false, "00:00:30"},
        {"\"Date:\" dd/mm", 45000.0, false, "2023-03-15"},
        {"[Red]0.0;(0.0)", -3.25, false, "-3.3"},
        {"# ?/?", 2.5, false, "2 1/2"},
        {"# ?\?/?\?", 0.3333, false, "1/3"},
        {"# ?/?", -1.99, false, "-2"},
        // A date format on a number no date can be shows the number.
        {"yyyy-mm-dd", -5.0, false, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(flatdoc::biff::formatNumber(c.value, flatdoc::biff::parseNumberFormat(c.code),
                                              c.from1904),
                  c.text);
    }
}

// Kind by content: a workbook under any name; a Word document that holds a workbook (an
// embedded sheet) stays a Word document.
TEST(ExcelReader, KnownByContentUnlessAnotherDocumentHoldsIt)
{
    Bytes stream = workbookStream({}, {Sheet{u"S", {label8(0, 0, u"cell")}}});
    EXPECT_EQ(readDocumentBytes("renamed.dat", workbookFile(stream)).lines, (Lines{"S", "cell"}));
    Bytes wordWithSheet =
        workbookFile(stream, "Workbook", {{"WordDocument", makeWordStream(bytesOf("letter\r"))}});
    EXPECT_EQ(readDocumentBytes("letter.doc", wordWithSheet).lines, (Lines{"letter"}));
}

// Through the whole conversion: what reaches the output and standard error.
struct Converted {
    std::string text;
    std::string properties;
    std::string errors;
};

Converted convert(const std::string& path, ConversionMode mode = ConversionMode::text)
{
    auto input = ByteStream::open(path.c_str());
    MemorySink output;
    MemorySink properties;
    ::testing::internal::CaptureStderr();
    convertDocument(path.c_str(), input.get(), ConversionOptions{mode, TextOutput::utf8}, output,
                    properties);
    return {output.text(), properties.text(), ::testing::internal::GetCapturedStderr()};
}

TEST(ExcelReader, EncryptedWorkbookSaysSoAndGivesNoText)
{
    Bytes filePass = record(0x002F, concat({uint16Bytes(1), Bytes(52, 0x41)}));
    std::string path =
        writeTemporaryFile("locked.xls", oneSheet({label8(0, 0, u"secret")}, {filePass}));
    Converted result = convert(path);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.errors, path + " : encrypted; no text\n");
}

TEST(ExcelReader, EmptyWorkbookGivesNoPrintableCopy)
{
    std::string path =
        writeTemporaryFile("empty.xls", oneSheet({}, {label8(0, 0, u"not a cell here")}));
    Converted result = convert(path);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.errors, "");
}

// A property set of one section holding `properties` (identifier and typed value).
Bytes propertySet(const std::vector<std::pair<std::uint32_t, Bytes>>& properties)
{
    Bytes index;
    Bytes values;
    std::uint32_t offset = 8 + 8 * static_cast<std::uint32_t>(properties.size());
    for (const auto& [id, value] : properties) {
        index = concat({index, uint32Bytes(id),
                        uint32Bytes(offset + static_cast<std::uint32_t>(values.size()))});
        values = concat({values, value});
    }
    Bytes section =
        concat({uint32Bytes(static_cast<std::uint32_t>(offset + values.size())),
                uint32Bytes(static_cast<std::uint32_t>(properties.size())), index, values});
    Bytes header = concat({uint16Bytes(0xFFFE), uint16Bytes(0), uint32Bytes(0), Bytes(16, 0),
                           uint32Bytes(1), Bytes(16, 0), uint32Bytes(48)});
    return concat({header, section});
}

// The summary information: the code page, a title in it, an author, a creation time.
Bytes summaryInformation()
{
    Bytes title = concat({uint32Bytes(30), uint32Bytes(5), bytesOf("Caf\xe9"), Bytes{0}});
    Bytes author = concat({uint32Bytes(31), uint32Bytes(4), utf16Bytes(u"\u00c5sa"), Bytes{0, 0}});
    // 2009-10-03 14:05:09 UTC, in 100-nanosecond steps from 1601.
    std::uint64_t fileTime = (1254578709ull + 11644473600ull) * 10000000ull;
    Bytes created = concat({uint32Bytes(64), uint32Bytes(static_cast<std::uint32_t>(fileTime)),
                            uint32Bytes(static_cast<std::uint32_t>(fileTime >> 32))});
    Bytes codePage = concat({uint32Bytes(2), uint16Bytes(1252), uint16Bytes(0)});
    return propertySet({{1, codePage}, {2, title}, {4, author}, {12, created}});
}

TEST(ExcelReader, SummaryPropertiesForMetadata)
{
    Bytes stream = workbookStream({}, {Sheet{u"S", {label8(0, 0, u"v")}}});
    std::string path = writeTemporaryFile(
        "props.xls", workbookFile(stream, "Workbook",
                                  {{"\005SummaryInformation", summaryInformation()},
                                   {"\005DocumentSummaryInformation",
                                    propertySet({{15, concat({uint32Bytes(30), uint32Bytes(5),
                                                              bytesOf("Acme"), Bytes{0}})}})}}));
    EXPECT_EQ(convert(path, ConversionMode::metadata).properties,
              "title: Caf\u00e9\nauthor: \u00c5sa\ncreation: 2009-10-03 14:05:09\ncompany: Acme\n");
}

// Broken records end the workbook's text where they are, and lose nothing before them.
TEST(ExcelReader, BrokenRecordsKeepWhatCameBefore)
{
    Bytes good = workbookStream({}, {Sheet{u"S", {label8(0, 0, u"kept"), label8(1, 0, u"cut")}}});
    Bytes cut(good.begin(), good.end() - 10);
    Bytes hugeSst = sharedStrings(concat({uint32Bytes(0xFFFFFFFF), uint32Bytes(0xFFFFFFFF),
                                          uint16Bytes(0xFFFF), Bytes{1}, bytesOf("ab")}),
                                  {});
    const struct {
        const char* name;
        Bytes file;
        Lines lines;
    } cases[] = {
        {"streamCutShort", workbookFile(cut), {"S", "kept"}},
        {"stringTableClaimsMore",
         oneSheet({labelSst(0, 0, 0), label8(0, 1, u"x")}, {hugeSst}),
         {"S", "a\tx"}},
        {"shortCellRecords",
         oneSheet({record(0x0203, Bytes(3, 0)), record(0x00FD, Bytes(2, 0)),
                   record(0x0204, Bytes(9, 0xFF)), label8(0, 0, u"after")}),
         {"S", "after"}},
        {"columnPastTheLast",
         oneSheet({label8(0, 300, u"far"), label8(0, 255, u"last")}),
         {"S", std::string(255, '\t') + "last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readDocumentBytes("broken.xls", c.file).lines, c.lines);
    }
}

// One long shared string named by thousands of cells: the text stops at a multiple of the
// workbook's size, and says so.
TEST(ExcelReader, RepeatedSharedStringIsBoundedByTheFilesSize)
{
    Bytes sst = sharedStrings(concat({uint32Bytes(1), uint32Bytes(1),
                                      unicodeString(std::u16string(8000, u'w'), 2, false)}),
                              {});
    std::vector<Bytes> cells;
    for (std::uint16_t row = 0; row < 20000; ++row)
        cells.push_back(labelSst(row, 0, 0));
    Bytes file = oneSheet(cells, {sst});
    std::string path = writeTemporaryFile("bomb.xls", file);
    ReadOutcome outcome = readDocument(path);
    std::size_t text = 0;
    for (const std::string& line : outcome.lines)
        text += line.size() + 1;
    EXPECT_LE(text, 64 * file.size() + (1u << 20) + 8192);
    EXPECT_GT(text, 64 * file.size());
    EXPECT_EQ(outcome.errors, path + " : text cut at 64 times the workbook's size\n");
}

TEST(ExcelReader, LongRowIsCutBetweenCharacters)
{
    std::u16string cyrillic(3000, u'\u0416');  // 6000 bytes of UTF-8 in each cell
    ReadOutcome outcome = readDocumentBytes(
        "long.xls", oneSheet({label8(0, 0, cyrillic), label8(0, 1, cyrillic)}), TextOutput::utf8);
    ASSERT_EQ(outcome.lines.size(), 3u);
    std::string joined = outcome.lines[1] + outcome.lines[2];
    EXPECT_EQ(joined.size(), 12001u);
    // The second part begins with a whole character, not with the rest of one.
    EXPECT_NE(static_cast<unsigned char>(outcome.lines[2][0]) & 0xC0, 0x80);
}

}  // namespace
}  // namespace flatdoc::testing
