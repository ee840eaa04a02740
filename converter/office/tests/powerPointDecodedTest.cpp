// Decoding characters: a presentation as a person reads it: the slides' text, the notes and the
// comments, without the masters' texts, the tags' names or the stubs of slide numbers.

#include <gtest/gtest.h>

#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint16_t kSlide = 0x03EE;
constexpr std::uint16_t kSlideAtom = 0x03EF;
constexpr std::uint16_t kNotes = 0x03F0;
constexpr std::uint16_t kNotesAtom = 0x03F1;
constexpr std::uint16_t kMainMaster = 0x03F8;
constexpr std::uint16_t kDrawing = 0x040C;
constexpr std::uint16_t kProgTags = 0x1388;
constexpr std::uint16_t kProgStringTag = 0x1389;
constexpr std::uint16_t kProgBinaryTag = 0x138A;
constexpr std::uint16_t kBinaryTagData = 0x138B;
constexpr std::uint16_t kComment = 0x2EE0;
constexpr std::uint16_t kLinks = 0x0409;
constexpr std::uint16_t kLink = 0x0FD7;
constexpr std::uint16_t kCommentAtom = 0x2EE1;

Bytes notesAtomFor(std::uint32_t slideIdentifier)
{
    Bytes body(8, 0);
    putUint32(body, 0, slideIdentifier);
    return makeRecord(1 << 0, kNotesAtom, body);
}

// A slide's comment, stored as the data of its "___PPT10" tag.
Bytes commentTag(const std::string& author, const std::string& text)
{
    Bytes comment = makeContainerOf(
        kComment, concat({makeCString(author, 0), makeCString(text, 1), makeCString("AU", 2),
                          makeRecord(0, kCommentAtom, Bytes(28, 0))}));
    return makeContainerOf(
        kProgTags, makeContainerOf(kProgBinaryTag, concat({makeCString("___PPT10"),
                                                           makeRecord(0, kBinaryTagData, comment)})));
}

// A deck as the office suites write it: the outline and the list of links, a master, the notes master, a slide with a
// number stub, a tag and a comment, and the slide's notes.
Bytes sampleDeck()
{
    return concat({
        makeContainer(concat({makeTextBytesAtom("Outline title"),
                              makeContainerOf(kLinks, makeContainerOf(
                                  kLink, concat({makeCString("a link", 0),
                                                 makeCString("http://example.org/", 1)}))),
                              makeContainerOf(kProgTags, makeContainerOf(
                                  kProgStringTag, concat({makeCString("___PPT2001"),
                                                          makeCString("value", 1)})))})),
        makeContainerOf(kMainMaster,
                        concat({makeRecord(2, kSlideAtom, Bytes(24, 0)),
                                makeContainerOf(kDrawing, concat({makeTextBytesAtom(
                                    "Click to edit Master title style"), makeTextCharsAtom("*")})),
                                makeCString("Office Theme", 2)})),
        makeContainerOf(kNotes, concat({notesAtomFor(0x80000000),
                                        makeContainerOf(kDrawing, makeTextBytesAtom(
                                            "Click to edit Master text styles"))})),
        makeContainerOf(kSlide, concat({makeRecord(2, kSlideAtom, Bytes(24, 0)),
                                        makeContainerOf(kDrawing, concat({
                                            makeTextCharsAtom("Slide text"),
                                            makeTextCharsAtom("*"), makeTextBytesAtom("*")})),
                                        commentTag("Ann", "A comment")})),
        makeContainerOf(kNotes, concat({notesAtomFor(0x100),
                                        makeContainerOf(kDrawing, makeTextBytesAtom("Notes"))})),
    });
}

TEST(PowerPointDecoded, GivesTheTextAPersonReads)
{
    ReadOutcome outcome = readDocumentBytes("deck.ppt", makePresentation(sampleDeck()),
                                            TextOutput::utf8);
    EXPECT_EQ(outcome.lines, (Lines{"Outline title ", "Slide text ", "A comment ", "Notes "}));
}

// The default mode reads every text record, as stored files expect.
TEST(PowerPointDecoded, DefaultModeKeepsEveryTextRecord)
{
    ReadOutcome outcome = readDocumentBytes("deck.ppt", makePresentation(sampleDeck()));
    EXPECT_EQ(outcome.lines,
              (Lines{"Outline title ", "a link ", "http://example.org/ ", "___PPT2001 ", "value ", "Click to edit Master title style ",
                     "* ", "Office Theme ", "Click to edit Master text styles ", "Slide text ",
                     "* ", "* ", "___PPT10 ", "Notes "}));
}

// Tag data outside a tag is not looked into; a comment's author and initials are left out.
TEST(PowerPointDecoded, OnlyATagsDataIsLookedInto)
{
    Bytes loose = makeRecord(0, kBinaryTagData, makeTextBytesAtom("hidden"));
    ReadOutcome outcome = readDocumentBytes(
        "loose.ppt", makePresentation(concat({loose, makeTextBytesAtom("seen")})),
        TextOutput::utf8);
    EXPECT_EQ(outcome.lines, (Lines{"seen "}));
}

// A directory of a save: object `number` lies at `place`.
Bytes persistDirectory(std::uint32_t number, std::uint32_t place)
{
    Bytes body(8, 0);
    putUint32(body, 0, number | (1u << 20));
    putUint32(body, 4, place);
    return makeRecord(0, 0x1772, body);
}

// A deck saved twice by appending: the second save's slide replaces the first's, which stays in
// the stream; a slide that neither save lists is read as it is.
TEST(PowerPointDecoded, ObjectsReplacedByALaterSaveArePassedOver)
{
    Bytes first = makeContainerOf(kSlide, makeTextBytesAtom("Old text"));
    Bytes unlisted = makeContainerOf(kSlide, makeTextBytesAtom("Unlisted"));
    Bytes firstDirectory = persistDirectory(1, 0);
    auto secondPlace = static_cast<std::uint32_t>(first.size() + unlisted.size() +
                                                  firstDirectory.size());
    Bytes stream = concat({first, unlisted, firstDirectory,
                           makeContainerOf(kSlide, makeTextBytesAtom("New text")),
                           persistDirectory(1, secondPlace)});
    ReadOutcome decoded =
        readDocumentBytes("saved.ppt", makePresentation(stream), TextOutput::utf8);
    EXPECT_EQ(decoded.lines, (Lines{"Unlisted ", "New text "}));
    ReadOutcome plain = readDocumentBytes("saved.ppt", makePresentation(stream));
    EXPECT_EQ(plain.lines, (Lines{"Old text ", "Unlisted ", "New text "}));
}

// A title master is a slide by its record: the document's list of masters names it.
TEST(PowerPointDecoded, TitleMasterNamedByTheListOfMastersIsLeftOut)
{
    Bytes persist(20, 0);
    putUint32(persist, 0, 2);  // the object number of the title master
    Bytes document = makeContainer(
        makeRecord(static_cast<std::uint16_t>(0x000F | 1 << 4), 0x0FF0,
                   makeRecord(0, 0x03F3, persist)));
    Bytes titleMaster = makeContainerOf(kSlide, makeTextBytesAtom("Click to edit Master subtitle"));
    Bytes slide = makeContainerOf(kSlide, makeTextBytesAtom("Slide"));
    Bytes directory(12, 0);
    putUint32(directory, 0, 2 | (2u << 20));  // objects 2 and 3
    putUint32(directory, 4, static_cast<std::uint32_t>(document.size()));
    putUint32(directory, 8, static_cast<std::uint32_t>(document.size() + titleMaster.size()));
    Bytes stream = concat({document, titleMaster, slide, makeRecord(0, 0x1772, directory)});
    ReadOutcome decoded =
        readDocumentBytes("masters.ppt", makePresentation(stream), TextOutput::utf8);
    EXPECT_EQ(decoded.lines, (Lines{"Slide "}));
}

// A font of the deck's font list: its face name, NUL-padded, then its flags.
Bytes fontEntity(const std::u16string& name)
{
    Bytes body(68, 0);
    for (std::size_t index = 0; index < name.size(); ++index)
        putUint16(body, 2 * index, name[index]);
    return makeRecord(0, 0x0FB7, body);
}

struct SymbolCase {
    const char* name;
    std::vector<std::u16string> fonts;
    std::u16string text;
    std::string expected;
};

void PrintTo(const SymbolCase& row, std::ostream* out)
{
    *out << row.name;
}

class SymbolFontText : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolFontText, GivesTheCharactersTheFontDraws)
{
    Bytes fonts;
    for (const std::u16string& font : GetParam().fonts)
        fonts = concat({fonts, fontEntity(font)});
    Bytes deck = concat({makeContainerOf(0x07D0, fonts),  // the font list, in the environment
                         makeRecord(0, 4000, utf16Bytes(GetParam().text))});
    ReadOutcome outcome = readDocumentBytes("symbols.ppt", makePresentation(deck),
                                            TextOutput::utf8);
    EXPECT_EQ(outcome.lines, (Lines{GetParam().expected + " "}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, SymbolFontText, ::testing::Values(
    SymbolCase{"wingdingsCheckMarkAndSmile", {u"Arial", u"Wingdings"}, u"\uF0FC done \uF04A",
               "\xE2\x9C\x93 done \xE2\x98\xBA"},
    SymbolCase{"wingdingsPictureWithoutCharacterDropped", {u"Wingdings"}, u"a\uF0FFb", "ab"},
    SymbolCase{"symbolGreekAndOperators", {u"SYMBOL"}, u"\uF061\uF0B7\uF0E5\uF0F2",
               "\xCE\xB1\xE2\x80\xA2\xE2\x88\x91\xE2\x88\xAB"},
    SymbolCase{"noSymbolFontDropsThem", {u"Arial"}, u"x\uF0FCy", "xy"},
    SymbolCase{"otherPrivateUseKept", {u"Wingdings"}, u"\uE000\uF100", "\xEE\x80\x80\xEF\x84\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flatdoc::testing
