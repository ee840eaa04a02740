/*
 * Checks the text and properties read from word processing, spreadsheet and presentation packages.
 * Tables of cases hold fragments of markup with the exact output expected. The fixtures wrap a
 * fragment into a full package, convertPackage turns it into text, and one parameterized test per
 * table compares the result. Plain tests cover what does not fit a table: output modes, long
 * lines, property parts, slides with notes, and recognising the kind by content. Because whole
 * strings are compared, a change in any separator or line end shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "converter/zip/tests/packageFixtures.h"

namespace {

using namespace flatdoc::testing;

// Builds a paragraph that belongs to a list. The list is the numId that a numbering part may
// define, the level counts from 0, and the text must already be escaped for XML.
std::string numbered(const std::string& list, int level, const std::string& text)
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) +
           "\"/><w:numId w:val=\"" + list + "\"/></w:numPr></w:pPr><w:r><w:t>" + text +
           "</w:t></w:r></w:p>";
}

// One document and its whole expected text. The body is what goes inside w:body, without the
// wrapping elements.
struct WordCase {
    const char* name;
    std::string body;
    // Each pair gives the kind of a further part, such as "footnotes" or "numbering", and the
    // markup inside its root element.
    std::vector<std::pair<std::string, std::string>> linked;
    std::string expected;
};

void PrintTo(const WordCase& row, std::ostream* out)
{
    *out << row.name;
}

// Cells are parted by tabs and paragraphs within a cell by a space, and an empty cell keeps its
// tab, as in "r2c1\t\tr2c3". A text box stands in both the Choice and the Fallback branch but is
// printed once, after the other stories. Note numbers count references and ignore ids: footnote id
// 2 is the first, so it prints 1, while the endnote prints i and a custom mark prints just its own
// "*". List 5 starts at 3, so its second level pattern "%1.%2)" gives "3.a)", and list 9 has no
// definition and gets no label.
const WordCase kWordCases[] = {
    {"paragraphsAreLines", wordParagraph("One") + wordParagraph("Two"), {}, "One\nTwo\n"},
    {"runsJoinTabsAndBreaks",
     "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t xml:space=\"preserve\"> c"
     "</w:t></w:r><w:r><w:t>d &amp; e</w:t></w:r></w:p>",
     {}, "a\tb\n cd & e\n"},
    {"tableCellsTabsRowsLines",
     "<w:tbl><w:tr><w:tc>" + wordParagraph("r1c1") + "</w:tc><w:tc>" + wordParagraph("r1c2") +
         wordParagraph("more") + "</w:tc></w:tr><w:tr><w:tc>" + wordParagraph("r2c1") +
         "</w:tc><w:tc></w:tc><w:tc>" + wordParagraph("r2c3") + "</w:tc></w:tr></w:tbl>" +
         wordParagraph("after"),
     {}, "r1c1\tr1c2 more\nr2c1\t\tr2c3\nafter\n"},
    {"fieldResultNotCode",
     "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
     "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r>"
     "<w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t> pages</w:t></w:r></w:p>",
     {}, "7 pages\n"},
    {"deletedLeftOutInsertedKept",
     "<w:p><w:r><w:t>kept </w:t></w:r><w:del><w:r><w:delText>gone </w:delText></w:r></w:del>"
     "<w:ins><w:r><w:t>added</w:t></w:r></w:ins></w:p>",
     {}, "kept added\n"},
    {"storiesAfterTheBody",
     "<w:p><w:r><w:t>body</w:t></w:r><w:r><mc:AlternateContent><mc:Choice><w:drawing>"
     "<w:txbxContent>" + wordParagraph("box") + "</w:txbxContent></w:drawing></mc:Choice>"
     "<mc:Fallback><w:pict><w:txbxContent>" + wordParagraph("box") + "</w:txbxContent></w:pict>"
     "</mc:Fallback></mc:AlternateContent></w:r><w:r><w:t> goes on</w:t></w:r></w:p>",
     {{"footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r>"
                    "</w:p></w:footnote><w:footnote w:id=\"1\">" + wordParagraph("note") +
                        "</w:footnote>"},
      {"endnotes", "<w:endnote w:id=\"1\">" + wordParagraph("end") + "</w:endnote>"},
      {"comments", "<w:comment w:id=\"0\">" + wordParagraph("remark") + "</w:comment>"},
      {"header", wordParagraph("head")},
      {"footer", wordParagraph("foot")}},
     "body goes on\nnote\nend\nremark\nhead\nfoot\nbox\n"},
    {"noteNumbersWhereReferredAndAtTheNote",
     "<w:p><w:r><w:t>here</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r><w:r><w:t> and"
     " there</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference "
     "w:customMarkFollows=\"1\" w:id=\"3\"/><w:t>*</w:t></w:r></w:p>",
     {{"footnotes", "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t> first"
                    "</w:t></w:r></w:p></w:footnote>"},
      {"endnotes", "<w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t> last"
                   "</w:t></w:r></w:p></w:endnote>"}},
     "here1 and therei*\n1 first\ni last\n"},
    {"listLabelsCounted",
     numbered("5", 0, "a") + numbered("5", 1, "b") + numbered("5", 1, "c") +
         numbered("5", 0, "d") + numbered("9", 0, "undefined list"),
     {{"numbering",
       "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/>"
       "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\">"
       "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/></w:lvl></w:abstractNum>"
       "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"0\"/></w:num>"}},
     "3. a\n3.a) b\n3.b) c\n4. d\nundefined list\n"},
};

// The instances run under the suite name Cases/WordPackage, so the plain tests below can use the
// name WordPackage without a clash.
class WordPackage : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordPackage, GivesItsTextInOrder)
{
    const WordCase& row = GetParam();
    Converted converted = convertPackage("a.docx", wordPackage(row.body, row.linked));
    EXPECT_EQ(converted.text, row.expected);
    // No case may give a message, not even the undefined list or the reference to footnote 3, for
    // which the footnotes part has no note.
    EXPECT_EQ(converted.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WordPackage, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordPackage, DefaultModeGivesTheSameUtf8Text)
{
    std::string package = wordPackage(wordParagraph("Привет"));
    // The fourth argument selects the default mode. Letters of two bytes each would show a wrong
    // or doubled conversion of the encoding at once.
    EXPECT_EQ(convertPackage("a.docx", package, false, true).text, "Привет\n");
}

TEST(WordPackage, ParagraphLongerThanALineIsCutBetweenCharacters)
{
    std::string text;
    for (int index = 0; index < 6000; ++index)
        text += "é";  // two bytes each: 12000 bytes
    std::string output = convertPackage("a.docx", wordPackage(wordParagraph(text))).text;
    std::size_t firstBreak = output.find('\n');
    ASSERT_NE(firstBreak, std::string::npos);
    // The paragraph has 12000 bytes and no space to break at, so a first break before byte 10000
    // must come from the length limit and not from the paragraph's end.
    EXPECT_LT(firstBreak, 10000u);
    EXPECT_EQ(firstBreak % 2, 0u);  // never inside a character
    // With the line ends taken out the text has to match byte for byte, which shows that cutting
    // neither lost nor repeated a character.
    output.erase(std::remove(output.begin(), output.end(), '\n'), output.end());
    EXPECT_EQ(output, text);
}

TEST(WordPackage, PropertiesFromTheCoreAndAppParts)
{
    // Title, author, last editor and creation time come from this part, while the company comes
    // from the app part below.
    std::string core =
        "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/"
        "package/2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:dcterms=\"http://purl.org/dc/terms/\"><dc:title>Report</dc:title><dc:creator>Ann"
        "</dc:creator><cp:lastModifiedBy>Bob</cp:lastModifiedBy><dcterms:created>"
        "2006-09-16T10:02:03Z</dcterms:created></cp:coreProperties>";
    std::string app = "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats."
                      "org/officeDocument/2006/extended-properties\"><Company>Acme</Company>"
                      "</Properties>";
    ZipWriter zip;
    // The package's relationships name the property parts.
    std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                       "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/officeDocument\" Target=\"word/document.xml\"/>"
                       "<Relationship Id=\"r2\" Type=\"http://schemas.openxmlformats.org/package/"
                       "2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                       "<Relationship Id=\"r3\" Type=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/relationships/extended-properties\" "
                       "Target=\"docProps/app.xml\"/></Relationships>";
    // The package is put together by hand because the property parts are reached through the
    // relationships written above.
    zip.add("[Content_Types].xml", "<Types/>")
        .add("_rels/.rels", rels)
        .add("word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + wordParagraph("x") +
                                      "</w:body></w:document>")
        .add("docProps/core.xml", core)
        .add("docProps/app.xml", app);
    Converted converted = convertPackage("a.docx", zip.build(), true);
    // The order of the lines is fixed by the output and not by the parts: the company, from the
    // second part, stands between two values of the first. Numbers in the date lose their leading
    // zeros, so "09" becomes "month 9".
    EXPECT_EQ(converted.properties,
              "title: Report\nauthor: Ann\ncompany: Acme\noperator: Bob\n"
              "creation: year 2006 month 9 day 16 10 h 2 min 3 sec\n");
}

// One workbook and its expected text. Each entry of sheets holds the rows of one sheet, in
// workbook order.
struct SheetCase {
    const char* name;
    std::vector<std::string> sheets;
    // The shared strings. A cell with t="s" holds an index into them that counts from 0, and an
    // index past the end gives an empty cell that still keeps its tab.
    std::vector<std::string> strings;
    // The number formats and cell formats. The s attribute of a cell is an index from 0 into the
    // cellXfs list, not a numFmtId.
    std::string styles;
    // When true, serial 0 is 1904-01-01 and dates count from there.
    bool epoch1904;
    std::string expected;
};

void PrintTo(const SheetCase& row, std::ostream* out)
{
    *out << row.name;
}

// Cell styles 1 to 7 stand for formats 14, 164, 165, 21, 22, 166 and 167, in that order. The
// quoted "h" and "d" are literal text and must not make a format a time or a date: 40179.75 in
// format 164 stays "2010-01-01" without a time, and 40179 in format 165 stays the number
// "40179.00d". The brackets in [h] let hours run past a day, so 1.5 gives 36:00:00.
const std::string kDateStyles =
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd&quot;h&quot;\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/><numFmt numFmtId=\"166\" "
    "formatCode=\"[h]:mm:ss\"/><numFmt numFmtId=\"167\" formatCode=\"dd\\-mmm\\-yyyy\\ "
    "hh:mm:ss.000\"/></numFmts><cellXfs><xf "
    "numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf "
    "numFmtId=\"21\"/><xf numFmtId=\"22\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>"
    "</cellXfs>";

// Cell styles 1 to 8 stand for formats 3, 166, 10, 167, 168, 169, 170 and 11. Ids 166 and 167 mean
// something else in kDateStyles, so a case must use the list its indexes were written for. A
// negative amount takes the second section of format 166, which gives "($1,599.99)". Format 170
// has words between its digits, and a value in it is shown as cached.
const std::string kNumberStyles =
    "<numFmts><numFmt numFmtId=\"166\" formatCode=\"&quot;$&quot;#,##0.00_);[Red]\\(&quot;$&quot;"
    "#,##0.00\\)\"/><numFmt numFmtId=\"167\" formatCode=\"0.0%\"/><numFmt numFmtId=\"168\" "
    "formatCode=\"0.00E+00\"/><numFmt numFmtId=\"169\" formatCode=\"#,##0.00 [$€-407]\"/>"
    "<numFmt numFmtId=\"170\" formatCode=\"0 &quot;dollars and&quot; .00\"/></numFmts><cellXfs>"
    "<xf numFmtId=\"0\"/><xf numFmtId=\"3\"/><xf numFmtId=\"166\"/><xf numFmtId=\"10\"/>"
    "<xf numFmtId=\"167\"/><xf numFmtId=\"168\"/><xf numFmtId=\"169\"/><xf numFmtId=\"170\"/>"
    "<xf numFmtId=\"11\"/></cellXfs>";

// Column gaps become tabs but a missing row adds no line: after row 1 comes row 3 as "\t2.5".
// Serials 59 and 61 are neighbours in the real calendar, 1900-02-28 and 1900-03-01, because the
// 1900 system counts a 29 February that did not exist as 60. Rounding follows the format, so
// 1599.99 without decimals is "1,600" and 0.00005 as a percentage with two decimals is "0.01%".
// Phonetic runs are left out of shared strings, and a value too large for its format, 1e300, keeps
// its cached form.
const SheetCase kSheetCases[] = {
    {"sheetsInWorkbookOrder",
     {"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>",
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c></row>"},
     {}, "", false, "first\nsecond\n"},
    {"cellsTabsGapsKept",
     {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><v>2.5</v></c></row>"},
     {"<t>zero</t>", "<r><t>o</t></r><r><t>ne</t></r><rPh><t>phonetic</t></rPh>"}, "", false,
     "one\t\tzero\n\t2.5\n"},
    {"formulaByCachedResult",
     {"<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\" t=\"str\"><f>A1&amp;\"x\"</f>"
      "<v>2x</v></c><c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#DIV/0!</v></c>"
      "</row>"},
     {}, "", false, "2\t2x\tTRUE\t#DIV/0!\n"},
    {"datesAsIso8601",
     {"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>40179</v></c><c r=\"B1\" s=\"2\"><v>40179.75</v></c>"
      "<c r=\"C1\" s=\"3\"><v>40179</v></c><c r=\"D1\" s=\"4\"><v>0.5</v></c><c r=\"E1\" "
      "s=\"1\"><v>59</v></c><c r=\"F1\" s=\"1\"><v>61</v></c></row>"},
     {}, kDateStyles, false, "2010-01-01\t2010-01-01\t40179.00d\t12:00:00\t1900-02-28\t"
                             "1900-03-01\n"},
    {"eachFormatShowsItsPartOfTheSerial",
     {"<row r=\"1\"><c r=\"A1\" s=\"5\"><v>40179.75</v></c><c r=\"B1\" s=\"4\">"
      "<v>40179.75</v></c><c r=\"C1\" s=\"6\"><v>1.5</v></c><c r=\"D1\" s=\"5\">"
      "<v>40179</v></c><c r=\"E1\" s=\"7\"><v>19278.608"
      "020937502</v></c></row>"},
     {}, kDateStyles, false,
     "2010-01-01 18:00:00\t18:00:00\t36:00:00\t2010-01-01\t1952-10-11 14:35:33.009\n"},
    {"plainNumberFormatsAsShown",
     {"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1599.99</v></c><c r=\"B1\" s=\"1\"><v>-3</v></c>"
      "<c r=\"C1\" s=\"2\"><v>1599.99</v></c><c r=\"D1\" s=\"2\"><v>-1599.99</v></c>"
      "<c r=\"E1\" s=\"3\"><v>0.025</v></c><c r=\"F1\" s=\"4\"><v>0.6666667</v></c>"
      "<c r=\"G1\" s=\"6\"><v>1234.5</v></c><c r=\"H1\" s=\"3\"><v>0.00005</v></c></row>"},
     {}, kNumberStyles, false,
     "1,600\t-3\t$1,599.99\t($1,599.99)\t2.50%\t66.7%\t1,234.50 €\t0.01%\n"},
    {"scientificFormatAsShown",
     {"<row r=\"1\"><c r=\"A1\" s=\"5\"><v>198356388</v></c><c r=\"B1\" s=\"5\">"
      "<v>-198356388</v></c><c r=\"C1\" s=\"5\"><v>0.00012345</v></c><c r=\"D1\" s=\"5\">"
      "<v>0</v></c><c r=\"E1\" s=\"8\"><v>2500</v></c></row>"},
     {}, kNumberStyles, false, "1.98E+08\t-1.98E+08\t1.23E-04\t0.00E+00\t2.50E+03\n"},
    {"otherNumberFormatsKeepTheCachedValue",
     {"<row r=\"1\"><c r=\"A1\" s=\"7\"><v>19.99</v></c><c r=\"B1\" s=\"1\"><v>1e300</v>"
      "</c><c r=\"C1\" s=\"1\" t=\"str\"><v>text</v></c></row>"},
     {}, kNumberStyles, false, "19.99\t1e300\ttext\n"},
    {"dates1904",
     {"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>"}, {}, kDateStyles, true,
     "1904-01-01\n"},
    {"sharedStringOutOfRangeIsEmpty",
     {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"},
     {"<t>only</t>"}, "", false, "\tonly\n"},
    {"longDoubleInFifteenDigits",
     {"<row r=\"1\"><c r=\"A1\"><v>0.30000000000000004</v></c></row>"}, {}, "", false, "0.3\n"},
};

class WorkbookPackage : public ::testing::TestWithParam<SheetCase> {};

TEST_P(WorkbookPackage, GivesRowsAsLines)
{
    const SheetCase& row = GetParam();
    Converted converted =
        convertPackage("a.xlsx", workbookPackage(row.sheets, row.strings, row.styles, row.epoch1904));
    EXPECT_EQ(converted.text, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookPackage, ::testing::ValuesIn(kSheetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a shape with one paragraph. The placeholder markup marks its role, and an empty one
// leaves an ordinary text shape.
std::string shape(const std::string& text, const std::string& placeholder = "")
{
    return "<p:sp><p:nvSpPr><p:nvPr>" + placeholder + "</p:nvPr></p:nvSpPr><p:txBody><a:p><a:r>"
           "<a:t>" + text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

TEST(PresentationPackage, SlidesInOrderEachFollowedByItsNotes)
{
    // Each pair holds the shapes of a slide and those of its notes page. The slide image and the
    // slide number on the notes page give no text, so the "1" is missing from the result, and the
    // empty notes of the second slide add no line. The a:br splits its paragraph into two lines.
    std::string package = presentationPackage(
        {{shape("Title one") + shape("Body one"),
          shape("", "<p:ph type=\"sldImg\"/>") + shape("Notes one") +
              shape("1", "<p:ph type=\"sldNum\"/>")},
         {"<p:sp><p:txBody><a:p><a:r><a:t>two</a:t></a:r><a:br/><a:r><a:t>lines</a:t></a:r>"
          "</a:p></p:txBody></p:sp>",
          ""}});
    EXPECT_EQ(convertPackage("a.pptx", package).text, "Title one\nBody one\nNotes one\ntwo\nlines\n");
}

TEST(OfficeOpenXml, KindComesFromTheContent)
{
    // One package runs under two misleading names. The .xlsx name is the harder one, since it
    // claims another kind of package.
    std::string package = wordPackage(wordParagraph("inside"));
    EXPECT_EQ(convertPackage("misnamed.zip", package).text, "inside\n");
    EXPECT_EQ(convertPackage("misnamed.xlsx", package).text, "inside\n");
    // A .docx that is no package goes to the older rules: RTF content is read as RTF.
    EXPECT_EQ(convertPackage("notes.docx", "{\\rtf1\\ansi plain words\\par}").text.substr(0, 11),
              "plain words");
}

}  // namespace
