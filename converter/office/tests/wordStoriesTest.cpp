// Decoding characters: a Word 97 document as a person reads it: field results without their
// instructions, every story in reading order, and the notes' marks numbered.

#include <gtest/gtest.h>

#include "officeTestSupport.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

WordPieceSpec narrow(const std::string& text)
{
    return {bytesOf(text), false};
}

WordPieceSpec wide(const std::u16string& text)
{
    return {utf16Bytes(text), true};
}

Lines readDecoded(const Bytes& document)
{
    ReadOutcome outcome = readDocumentBytes("fields.doc", document, TextOutput::utf8);
    EXPECT_EQ(outcome.openResult, 0) << outcome.errors;
    return outcome.lines;
}

struct FieldCase {
    const char* name;
    std::vector<WordPieceSpec> pieces;
    Lines expected;
};

void PrintTo(const FieldCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WordFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(WordFields, ShowTheirResultsAlone)
{
    EXPECT_EQ(readDecoded(makeWordDocumentWithPieces(GetParam().pieces)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, WordFields, ::testing::Values(
    FieldCase{"instructionLeftOutResultKept",
              {narrow("see \x13 HYPERLINK \"http://example.org/\" \\h \x14the site\x15 now\r")},
              {"see the site now"}},
    FieldCase{"nestedFieldsShowTheOuterResult",
              {wide(u"\x13 IF \x13 PAGE \x14" u"1\x15 = 1 \"yes\" \"no\" \x14yes\x15!\r")},
              {"yes!"}},
    FieldCase{"resultHoldingAFieldShowsItsResult",
              {narrow("\x13 REF a \x14" "a \x13 PAGE \x14" "2\x15 b\x15.\r")}, {"a 2 b."}},
    FieldCase{"fieldWithoutSeparatorLeftOutWhole", {narrow("a\x13 XE \"entry\" \x15" "b\r")},
              {"ab"}},
    FieldCase{"fieldAcrossPieces",
              {narrow("x \x13 DATE \\@ "), wide(u"\"d\" \x14" u"19 \u00E9t\u00E9\x15"),
               narrow(" y\r")},
              {"x 19 \xC3\xA9t\xC3\xA9 y"}},
    FieldCase{"phoneticGuideShowsItsBase",
              {wide(u"\x13 EQ \\* jc2 \\o\\ad(\\s\\up 10(\u3068\u3046),\u6771\u4EAC)\x15\r")},
              {"\xE6\x9D\xB1\xE4\xBA\xAC"}},
    FieldCase{"unclosedFieldHidesItsInstructionsOnly", {narrow("a\x13 PAGE \r\rb\r")}, {"a"}},
    FieldCase{"strayMarksAreDropped", {narrow("a\x14" "b\x15" "c\r")}, {"abc"}},
    FieldCase{"instructionsAloneGiveAnEmptyText", {narrow("\x13 TOC \x15")}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// main, footnotes, headers, macros, comments, endnotes, text boxes, header text boxes.
TEST(WordStories, FollowInReadingOrderWithABlankLineBetween)
{
    std::vector<WordPieceSpec> pieces{
        narrow("A\x02" "B\x02" "C\r"),    // main text: a footnote's and an endnote's reference
        wide(u"\x02 Foot\r\x02 Two\r"),  // footnotes
        narrow("Head\r"),                 // headers and footers
        narrow("Note\r"),                 // comments
        narrow("\x02 End\r"),             // endnotes
        narrow("Box\r"),                  // text boxes
        narrow("\r"),                     // the document's last paragraph mark
    };
    WordStories stories{{6, 13, 5, 0, 5, 6, 4, 0}, {1}, {3}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)),
              (Lines{"A1BiC", "", "1 Foot", "2 Two", "", "i End", "", "Note", "", "Head", "",
                     "Box"}));
}

TEST(WordStories, CountsThatOverrunTheTextLeaveItAsOneStory)
{
    std::vector<WordPieceSpec> pieces{narrow("Main\r"), narrow("Foot\r")};
    WordStories stories{{5, 500}, {}, {}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)),
              (Lines{"Main", "Foot"}));
}

// A mark that no table names (a note of its own mark, or no table at all) stays as it was.
TEST(WordStories, MarkOfNoReferenceKeepsItsStar)
{
    std::vector<WordPieceSpec> pieces{narrow("A\x02" "B\x02" "C\r")};
    WordStories stories{{6}, {3}, {}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)), (Lines{"A*B1C"}));
}

}  // namespace
}  // namespace flatdoc::testing
