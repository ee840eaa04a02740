// Decoding characters: a Word 97 document as a person reads it: field results without their
// instructions, every story in reading order, and the notes' marks numbered.

#include <gtest/gtest.h>

#include "converter/office/tests/officeTestSupport.h"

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
        narrow("A\x02" "B\x02" "C\x02\r"),  // main text: references to two footnotes, an endnote
        wide(u"\x02 Foot\r\x02 Two\r"),  // footnotes
        narrow("Head\r"),                 // headers and footers
        narrow("Note\r"),                 // comments
        narrow("\x02 End\r"),             // endnotes
        narrow("Box\r"),                  // text boxes
        narrow("\r"),                     // the document's last paragraph mark
    };
    WordStories stories{{7, 13, 5, 0, 5, 6, 4, 0}, {1, 5}, {3}, {}, {}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)),
              (Lines{"A1BiC2", "", "1 Foot", "2 Two", "", "i End", "", "Note", "", "Head", "",
                     "Box"}));
}

TEST(WordStories, CountsThatOverrunTheTextLeaveItAsOneStory)
{
    std::vector<WordPieceSpec> pieces{narrow("Main\r"), narrow("Foot\r")};
    WordStories stories{{5, 500}, {}, {}, {}, {}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)),
              (Lines{"Main", "Foot"}));
}

// A mark that no table names (a note of its own mark, or no table at all) stays as it was; so
// does a mark of the notes' story past the notes that the main text refers to.
TEST(WordStories, MarkOfNoReferenceKeepsItsStar)
{
    std::vector<WordPieceSpec> pieces{narrow("A\x02" "B\x02" "C\r"), narrow("\x02 a\x02\r")};
    WordStories stories{{6, 5}, {3}, {}, {}, {}};
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories(pieces, stories)),
              (Lines{"A*B1C", "", "1 a*"}));
}

// List definitions and the paragraphs' places in them, as Word 97 stores them.
struct ListLevel {
    std::int32_t start;
    std::uint8_t format;  // 0 Arabic, 2 lower Roman, 4 lower letter, 23 bullet
    std::u16string text;  // units below 9 stand for a level's number
    std::uint8_t follower = 0;
};

Bytes listLevel(const ListLevel& level)
{
    Bytes bytes(28, 0);
    putUint32(bytes, 0, static_cast<std::uint32_t>(level.start));
    bytes[4] = level.format;
    bytes[15] = level.follower;
    Bytes text(2, 0);
    putUint16(text, 0, static_cast<std::uint16_t>(level.text.size()));
    return concat({bytes, text, utf16Bytes(level.text)});
}

struct ListParagraph {
    std::string text;
    std::uint16_t listOverride;  // 0: none
    std::uint8_t level;
};

// One page of paragraph properties for `paragraphs`, which lie one after another from the
// Word stream's text start, and the table that names the page.
void addParagraphs(const std::vector<ListParagraph>& paragraphs, WordStories& stories,
                   std::string& text)
{
    constexpr std::uint32_t kTextStart = 0x400;
    Bytes page(512, 0);
    std::size_t runs = paragraphs.size();
    std::uint32_t offset = kTextStart;
    for (std::size_t index = 0; index < runs; ++index) {
        putUint32(page, 4 * index, offset);
        offset += static_cast<std::uint32_t>(paragraphs[index].text.size() + 1);
        text += paragraphs[index].text + "\r";
        if (paragraphs[index].listOverride == 0)
            continue;
        std::size_t properties = 2 * (0x80 + 8 * index);
        page[4 * (runs + 1) + 13 * index] = static_cast<std::uint8_t>(properties / 2);
        page[properties] = 5;  // 9 bytes: the style, the level and the list
        putUint16(page, properties + 3, 0x260A);
        page[properties + 5] = paragraphs[index].level;
        putUint16(page, properties + 6, 0x460B);
        putUint16(page, properties + 8, paragraphs[index].listOverride);
    }
    putUint32(page, 4 * runs, offset);
    page[511] = static_cast<std::uint8_t>(runs);
    stories.pages.push_back(page);
    Bytes pages(12, 0);
    putUint32(pages, 0, kTextStart);
    putUint32(pages, 4, offset);
    putUint32(pages, 8, kFirstExtraWordPage);
    stories.tables.push_back({13, pages, 0});
}

// A list of one level, "1.", and two paragraphs in it.
WordStories oneLevelList(Bytes& lists, std::string& text)
{
    lists.assign(2 + 28, 0);
    putUint16(lists, 0, 1);
    putUint32(lists, 2, 7);
    lists[2 + 26] = 0x01;
    lists = concat({lists, listLevel({1, 0, std::u16string(u"\x00.", 2), 1})});
    Bytes overrides(4 + 16 + 4, 0);
    putUint32(overrides, 0, 1);
    putUint32(overrides, 4, 7);
    WordStories stories;
    stories.tables.push_back({74, overrides, 0});
    addParagraphs({{"One", 1, 0}, {"Two", 1, 0}}, stories, text);
    stories.lengths = {static_cast<std::uint32_t>(text.size())};
    return stories;
}

TEST(WordLists, BrokenDefinitionsLeaveTheTextWhole)
{
    struct Breakage {
        const char* name;
        void (*breakIt)(Bytes& lists, WordStories& stories);
    };
    const Breakage breakages[] = {
        {"moreListsThanTheTableHolds", [](Bytes& lists, WordStories&) { putUint16(lists, 0, 900); }},
        {"numberTextPastTheStream",
         [](Bytes& lists, WordStories&) { putUint16(lists, 30 + 28, 0xFFFF); }},
        {"propertiesPastThePage",
         [](Bytes&, WordStories& stories) {
             stories.pages[0][4 * 3] = 0xFF;  // both paragraphs' properties
             stories.pages[0][4 * 3 + 13] = 0xFF;
         }},
        {"overrideOfNoList", [](Bytes&, WordStories& stories) {
             putUint32(stories.tables[0].bytes, 4, 8);
         }},
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        Bytes lists;
        std::string text;
        WordStories stories = oneLevelList(lists, text);
        breakage.breakIt(lists, stories);
        stories.tables.push_back({73, lists, 30});
        EXPECT_EQ(readDecoded(makeWordDocumentWithStories({narrow(text)}, stories)),
                  (Lines{"One", "Two"}));
    }
    Bytes lists;
    std::string text;
    WordStories whole = oneLevelList(lists, text);
    whole.tables.push_back({73, lists, 30});
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories({narrow(text)}, whole)),
              (Lines{"1. One", "2. Two"}));
}

TEST(WordLists, NumbersAndBulletsAsTheListsMakeThem)
{
    // The levels' texts hold NULs: their lengths are given.
    std::vector<ListLevel> outline{{1, 0, std::u16string(u"\x00.", 2), 0},
                                   {1, 4, u"\x01)", 1},
                                   {3, 2, std::u16string(u"\x00.\x01.\x02", 5), 1}};
    for (std::uint8_t level = 3; level < 9; ++level)
        outline.push_back({1, 0, std::u16string(1, static_cast<char16_t>(level)), 0});
    ListLevel bullet{1, 23, u"\uF0B7", 0};

    Bytes lists(2 + 2 * 28, 0);
    putUint16(lists, 0, 2);
    putUint32(lists, 2, 100);
    putUint32(lists, 2 + 28, 200);
    lists[2 + 28 + 26] = 0x01;  // the second is a simple list: one level
    std::size_t counted = lists.size();
    for (const ListLevel& level : outline)
        lists = concat({lists, listLevel(level)});
    lists = concat({lists, listLevel(bullet)});

    Bytes overrides(4 + 2 * 16 + 2 * 4, 0);
    putUint32(overrides, 0, 2);
    putUint32(overrides, 4, 100);
    putUint32(overrides, 4 + 16, 200);

    WordStories stories;
    stories.tables.push_back({73, lists, counted});
    stories.tables.push_back({74, overrides, 0});
    std::string text;
    addParagraphs({{"Intro", 0, 0}, {"One", 1, 0}, {"Sub", 1, 1}, {"Deep", 1, 2}, {"Sub", 1, 1},
                   {"Two", 1, 0}, {"Sub again", 1, 1}, {"Dot", 2, 0}, {"Three", 1, 0},
                   {"End", 0, 0}},
                  stories, text);
    stories.lengths = {static_cast<std::uint32_t>(text.size())};
    // A level begins anew after its parent's next number; a bullet of a symbol font is "•".
    EXPECT_EQ(readDecoded(makeWordDocumentWithStories({narrow(text)}, stories)),
              (Lines{"Intro", "1. One", "a) Sub", "1.a.iii Deep", "b) Sub", "2. Two",
                     "a) Sub again", "\xE2\x80\xA2 Dot", "3. Three", "End"}));
}

}  // namespace
}  // namespace flatdoc::testing
