/*
 * Checks the text and properties read from OpenDocument files, both zip packages and the flat XML
 * form. A table of fragments with exact expected output covers text, sheets and slides:
 * openDocumentPackage wraps a fragment, convertPackage reads it, and one parameterized test
 * compares text and errors. The separate tests cover flat files, encryption, the limit on repeated
 * rows, list labels and the meta part. The fixture takes its optional markup in the order meta,
 * manifest, styles, so a test that needs a later one passes empty strings before it.
 */
#include <gtest/gtest.h>

#include "converter/zip/tests/packageFixtures.h"

namespace {

using namespace flatdoc::testing;

// One document and its whole expected text. The body includes the office:text, office:spreadsheet
// or office:presentation element itself.
struct OdfCase {
    const char* name;
    const char* mimeType;
    std::string body;
    std::string expected;
};

void PrintTo(const OdfCase& row, std::ostream* out)
{
    *out << row.name;
}

// These go into the package as its type. The table test names every file a.odt, so sheets and
// slides have to be told apart by what is inside.
constexpr const char* kText = "application/vnd.oasis.opendocument.text";
constexpr const char* kSheet = "application/vnd.oasis.opendocument.spreadsheet";
constexpr const char* kSlides = "application/vnd.oasis.opendocument.presentation";

// A sheet cell gives its stored value, "3.5" for a shown "3,50", but percentages and money give
// the text shown, and money without a paragraph falls back to its value. Repeated empty cells
// count just when a filled cell follows: two become two tabs, while 16000 at the row's end and a
// million empty rows vanish. Fractions of a second are cut and not rounded, so 09.99648 gives 09.
// Notes stand before the frame in the first page's markup but are printed after it. The paragraph
// around a shape resumes empty after it, which leaves the blank line.
const OdfCase kOdfCases[] = {
    {"paragraphsSpacesTabsBreaks", kText,
     "<office:text><text:h>Head</text:h><text:p>a<text:s text:c=\"3\"/>b<text:tab/>c"
     "<text:line-break/>d <text:span>e</text:span></text:p></office:text>",
     "Head\na   b\tc\nd e\n"},
    {"notesAndCommentsAfterTheBody", kText,
     "<office:text><text:p>one<text:note><text:note-citation>1</text:note-citation>"
     "<text:note-body><text:p>footnote</text:p></text:note-body></text:note> two"
     "<office:annotation><dc:creator>Ann</dc:creator><dc:date>2020-01-01</dc:date><text:p>"
     "comment</text:p></office:annotation></text:p><text:p>three</text:p></office:text>",
     "one two\nthree\nfootnote\ncomment\n"},
    {"trackedDeletionsLeftOut", kText,
     "<office:text><text:tracked-changes><text:changed-region><text:deletion><text:p>gone"
     "</text:p></text:deletion></text:changed-region></text:tracked-changes><text:p>kept</text:p>"
     "</office:text>",
     "kept\n"},
    {"shapeTitleAndDescriptionUnseenTitleFieldShown", kText,
     "<office:text><text:p>before<draw:rect><svg:title>Shape name</svg:title><svg:desc>For a "
     "screen reader</svg:desc><text:p>in the shape</text:p></draw:rect></text:p><text:p>Title: "
     "<text:span><text:title>The Book</text:title></text:span> <text:title>again</text:title>"
     "</text:p></office:text>",
     "before\nin the shape\n\nTitle: The Book again\n"},
    {"textTableCellsAndRows", kText,
     "<office:text><table:table><table:table-row><table:table-cell><text:p>a</text:p><text:p>b"
     "</text:p></table:table-cell><table:table-cell><text:p>c</text:p></table:table-cell>"
     "</table:table-row></table:table></office:text>",
     "a b\tc\n"},
    {"sheetValuesAndRepeats", kSheet,
     "<office:spreadsheet><table:table><table:table-row table:number-rows-repeated=\"2\">"
     "<table:table-cell office:value-type=\"float\" office:value=\"3.5\"><text:p>3,50</text:p>"
     "</table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/>"
     "<table:table-cell office:value-type=\"date\" office:date-value=\"2010-01-05\"><text:p>"
     "05/01/10</text:p></table:table-cell><table:table-cell "
     "table:number-columns-repeated=\"16000\"/></table:table-row><table:table-row "
     "table:number-rows-repeated=\"1048000\"><table:table-cell "
     "table:number-columns-repeated=\"1024\"/></table:table-row></table:table><table:table>"
     "<table:table-row><table:table-cell office:value-type=\"string\" "
     "table:number-columns-repeated=\"2\"><text:p>s</text:p></table:table-cell>"
     "</table:table-row></table:table></office:spreadsheet>",
     "3.5\t\t\t2010-01-05\n3.5\t\t\t2010-01-05\ns\ts\n"},
    {"percentAndMoneyAsShownDatesAsRead", kSheet,
     "<office:spreadsheet><table:table><table:table-row><table:table-cell "
     "office:value-type=\"percentage\" office:value=\"0.6666667\"><text:p>66.7%</text:p>"
     "</table:table-cell><table:table-cell office:value-type=\"currency\" "
     "office:value=\"-1599.99\"><text:p>(<text:span>$1,599.99</text:span>)</text:p>"
     "</table:table-cell><table:table-cell office:value-type=\"currency\" office:value=\"2\"/>"
     "<table:table-cell office:value-type=\"date\" "
     "office:date-value=\"1960-01-01T00:00:09.99648\"><text:p>01Jan60:00:00:09</text:p>"
     "</table:table-cell></table:table-row></table:table></office:spreadsheet>",
     "66.7%\t($1,599.99)\t2\t1960-01-01 00:00:09\n"},
    {"pagesEachFollowedByItsNotes", kSlides,
     "<office:presentation><draw:page><presentation:notes><draw:frame><draw:text-box><text:p>"
     "notes one</text:p></draw:text-box></draw:frame></presentation:notes><draw:frame>"
     "<draw:text-box><text:p>slide one</text:p></draw:text-box></draw:frame></draw:page>"
     "<draw:page><draw:frame><draw:text-box><text:p>slide two</text:p></draw:text-box>"
     "</draw:frame></draw:page></office:presentation>",
     "slide one\nnotes one\nslide two\n"},
};

class OpenDocumentPackage : public ::testing::TestWithParam<OdfCase> {};

TEST_P(OpenDocumentPackage, GivesItsTextInOrder)
{
    const OdfCase& row = GetParam();
    Converted converted = convertPackage("a.odt", openDocumentPackage(row.mimeType, row.body));
    EXPECT_EQ(converted.text, row.expected);
    // Skipped content, such as tracked deletions and the descriptions of shapes, must be passed
    // over without a message.
    EXPECT_EQ(converted.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenDocumentPackage, ::testing::ValuesIn(kOdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenDocument, FlatDocumentWithItsPropertiesIsReadWhateverItsName)
{
    // The whole document is one XML file with its metadata inside, so there is no zip signature or
    // type part to recognise it by.
    std::string flat =
        "<?xml version=\"1.0\"?>\n<office:document xmlns:office=\"urn:oasis:names:tc:"
        "opendocument:xmlns:office:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:"
        "1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:meta=\"urn:oasis:names:tc:"
        "opendocument:xmlns:meta:1.0\"><office:meta><dc:title>Flat</dc:title><meta:initial-"
        "creator>Ann</meta:initial-creator><meta:creation-date>2012-03-04T05:06:07"
        "</meta:creation-date></office:meta><office:body><office:text><text:p>flat text</text:p>"
        "</office:text></office:body></office:document>";
    // An .xml name and a name without an extension say nothing about the kind, so the root of the
    // document has to decide.
    for (const char* name : {"a.fodt", "a.xml", "a"}) {
        Converted converted = convertPackage(name, flat, true);
        EXPECT_EQ(converted.properties,
                  "title: Flat\nauthor: Ann\ncreation: year 2012 month 3 day 4 5 h 6 min 7 sec\n")
            << name;
        // Text and properties are separate runs over the same bytes, and the title must not appear
        // among the text.
        EXPECT_EQ(convertPackage(name, flat).text, "flat text\n") << name;
    }
}

TEST(OpenDocument, PasswordProtectedGivesOneLineAndAnEmptyOutput)
{
    // The body is left readable and just the manifest says that it is encrypted. An empty output
    // therefore shows that the manifest is obeyed before the content is printed.
    std::string package = openDocumentPackage(
        kText, "<office:text><text:p>x</text:p></office:text>", "",
        "<manifest:encryption-data manifest:checksum-type=\"SHA1\"/>");
    Converted converted = convertPackage("secret.odt", package);
    EXPECT_EQ(converted.text, "");
    EXPECT_EQ(converted.errors, "secret.odt : encrypted; no text\n");
}

TEST(OpenDocument, RepeatedRowsAddABoundedAmountInAll)
{
    std::string cell = "<table:table-cell><text:p>" + std::string(5000, 'x') +
                       "</text:p></table:table-cell>";
    std::string rows;
    // A row gives 5001 bytes with its line end, so repeating one of them 1048576 times would give
    // over 5 billion bytes, and there are 20 such rows.
    for (int index = 0; index < 20; ++index)
        rows += "<table:table-row table:number-rows-repeated=\"1048576\">" + cell +
                "</table:table-row>";
    std::string package = openDocumentPackage(
        kSheet, "<office:spreadsheet><table:table>" + rows + "</table:table></office:spreadsheet>");
    std::string text = convertPackage("a.ods", package).text;
    // Every row has to appear at least once, even after earlier rows have used up the allowance
    // for repeats.
    EXPECT_GE(text.size(), 20u * 5000);
    // The 16 MB for repeats are shared by all rows and come on top of one copy of each: 16777216 +
    // 100020 bytes. An allowance per row would go far past this.
    EXPECT_LE(text.size(), (16u << 20) + 20u * 5001);
}

TEST(OpenDocument, ListItemsBeginWithTheirLabels)
{
    // Level 1 of L1 counts from 2 with a full stop after the number, and level 2 uses letters in
    // brackets. Style B is a bullet that names no character, for which the output uses "•".
    std::string styles =
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
        "style:num-format=\"1\" style:num-suffix=\".\" text:start-value=\"2\"/>"
        "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
        "style:num-prefix=\"(\" style:num-suffix=\")\"/></text:list-style><text:list-style "
        "style:name=\"B\"><text:list-level-style-bullet text:level=\"1\"/></text:list-style>";
    // The inner list has no style name and takes level 2 of the list around it. The list header
    // gets no label and uses up no number, so the item after it is "3." and not "4.".
    std::string body =
        "<office:text><text:list text:style-name=\"L1\"><text:list-item><text:p>one</text:p>"
        "<text:list><text:list-item><text:p>inner</text:p></text:list-item><text:list-item>"
        "<text:p>inner two</text:p></text:list-item></text:list></text:list-item><text:list-header>"
        "<text:p>header</text:p></text:list-header><text:list-item><text:p>two</text:p>"
        "</text:list-item></text:list><text:list text:style-name=\"B\"><text:list-item><text:p>"
        "dot</text:p></text:list-item></text:list></office:text>";
    EXPECT_EQ(convertPackage("a.odt", openDocumentPackage(kText, body, "", "", styles)).text,
              "2. one\n(a) inner\n(b) inner two\nheader\n3. two\n• dot\n");
}

TEST(OpenDocument, MetaPartGivesProperties)
{
    // Here dc:creator gives the operator and dc:date the revision time, while the author and the
    // creation time of the flat document come from meta:initial-creator and meta:creation-date.
    // The fraction of the second is dropped.
    std::string package = openDocumentPackage(
        kText, "<office:text/>",
        "<dc:title>T</dc:title><dc:creator>Bob</dc:creator><meta:keyword>k1</meta:keyword>"
        "<dc:date>2001-02-03T04:05:06.78</dc:date>");
    EXPECT_EQ(convertPackage("a.odt", package, true).properties,
              "title: T\noperator: Bob\nkeywords: k1\n"
              "revision: year 2001 month 2 day 3 4 h 5 min 6 sec\n");
}

}  // namespace
