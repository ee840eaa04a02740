// Presentations written by hand: text records, containers, line splits and start failures.

#include <gtest/gtest.h>

#include "converter/document/utf8Text.h"
#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

// A record skipped by its length, used to move the next record to a chosen offset.
Bytes filler(std::size_t totalSize)
{
    // The size counts the record's eight-byte header, so filler(480) puts the next header at
    // offset 480. A size below 8 would wrap round in the unsigned subtraction.
    return makeRecord(0, 0x0FF5, Bytes(totalSize - 8, 0xAA));
}

// Pads a stream to at least 4096 bytes, so that it is read in whole sectors.
Bytes padToBigBlocks(Bytes stream)
{
    // The padding goes after the records, so their offsets stay as the test laid them out. The
    // extra 8 keeps the filler longer than its own header: a stream of 4095 bytes gets filler(9).
    // A padded stream thus measures 4104 bytes, while one of 4096 or more comes back unchanged.
    if (stream.size() < 4096)
        stream = concat({stream, filler(4096 - stream.size() + 8)});
    return stream;
}

struct SlideTextCase {
    const char* name;
    Bytes stream;
    std::vector<std::string> lines;
};

void PrintTo(const SlideTextCase& row, std::ostream* out)
{
    *out << row.name;
}

class SlideText : public ::testing::TestWithParam<SlideTextCase> {};

// Runs each case twice, as it is and padded past the 4096 bytes below which a compound file keeps
// a stream in small blocks. The filler record gives no line, so both runs expect the same lines.
TEST_P(SlideText, GivesOneLinePerTextRecord)
{
    const SlideTextCase& c = GetParam();
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "in sectors" : "in small blocks");
        Bytes stream = big ? padToBigBlocks(c.stream) : c.stream;
        ReadOutcome outcome = readDocumentBytes("slides.ppt", makePresentation(stream));
        ASSERT_EQ(outcome.openResult, 0) << outcome.errors;
        EXPECT_EQ(outcome.lines, c.lines);
        EXPECT_EQ(outcome.errors, "");
    }
}

// Each text record ends its line with a space. In the odd-length case five bytes hold two
// characters, the fifth byte gives nothing, and the next header is read right after it. In this
// mode a 16-bit character gives only its low byte: 0x2019 comes out as 0x19, and 0x0100 gives
// nothing because its low byte is zero.
const SlideTextCase kSlideTextCases[] = {
    {"wideTitleEndsInSpace", makeTextCharsAtom("Quarterly results"), {"Quarterly results "}},
    {"byteText", makeTextBytesAtom("eight bit"), {"eight bit "}},
    {"cString", makeRecord(0, 4026, wideBytesOf("Default Design")), {"Default Design "}},
    {"carriageReturnStaysInLine", makeTextCharsAtom("Line one\rLine two"),
     {"Line one\rLine two "}},
    {"insideNestedContainers",
     makeContainer(concat({makeRecord(0, 0x03F3, Bytes(12, 1)),
                           makeContainer(makeTextBytesAtom("deep"))})),
     {"deep "}},
    {"containerOfInstanceTwoSkipped",
     concat({makeContainer(makeTextCharsAtom("hidden"), 2), makeTextCharsAtom("shown")}),
     {"shown "}},
    {"emptyRecordGivesNoLine", concat({makeTextCharsAtom(""), makeTextBytesAtom("after")}),
     {"after "}},
    {"oddLengthRecordEndsAtItsTrueEnd",
     concat({makeRecord(0, 4000, concat({wideBytesOf("ab"), Bytes{'c'}})),
             makeTextBytesAtom("next")}),
     {"ab ", "next "}},
    {"zeroLowByteGivesNoByte", makeRecord(0, 4000, Bytes{'A', 0, 0x00, 0x01, 'B', 0}), {"AB "}},
    {"highCharacterGivesLowByte", makeRecord(0, 4000, Bytes{0x19, 0x20, 's', 0}), {"\x19s "}},
    {"otherRecordsSkipped",
     concat({makeRecord(0, 0x0FF0, Bytes(40, 'z')), makeTextBytesAtom("kept")}), {"kept "}},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, SlideText, ::testing::ValuesIn(kSlideTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PowerPointReader, LongRecordsAreSplitAt2499Characters)
{
    // The marks sit on both sides of the split: index 2498 ends the first line and 2499 begins the
    // second, followed by the 500 characters left. Only the record's last line gets the closing
    // space.
    std::string text(3000, 'q');
    text[2498] = 'y';
    text[2499] = 'z';
    for (const Bytes& record : {makeTextCharsAtom(text), makeTextBytesAtom(text)}) {
        ReadOutcome outcome = readDocumentBytes("long.ppt", makePresentation(record));
        ASSERT_EQ(outcome.lines.size(), 2u);
        EXPECT_EQ(outcome.lines[0], std::string(2498, 'q') + "y");
        EXPECT_EQ(outcome.lines[1], "z" + std::string(500, 'q') + " ");
    }
}

TEST(PowerPointReader, ByteRecordAcrossASectorComesOutWhole)
{
    // Each turn adds nine bytes, 540 in all: 24 lie before offset 512, 512 fill the next sector
    // and the last 4 lie in the one after. The changing digit makes a lost or repeated stretch
    // show.
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "word" + std::to_string(i % 10) + "_abc";  // 600 bytes
    // The record's header sits at offset 480, its text begins at 488 and runs into sector two.
    Bytes stream = padToBigBlocks(concat({filler(480), makeTextBytesAtom(text)}));
    ReadOutcome outcome = readDocumentBytes("across.ppt", makePresentation(stream));
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{text + " "}));
}

TEST(PowerPointReader, HeaderInTheLastBytesOfASectorIsReadAcrossTheBoundary)
{
    // The offsets cut the eight-byte header in different fields: 511 inside the version and
    // instance, 510 between them and the type, 509 inside the type, 506 inside the length. The
    // second record shows that reading goes on from the right place.
    for (std::size_t at : {509u, 510u, 511u, 506u}) {
        SCOPED_TRACE(at);
        Bytes stream = padToBigBlocks(
            concat({filler(at), makeTextCharsAtom("straddled"), makeTextCharsAtom("next")}));
        ReadOutcome outcome = readDocumentBytes("straddle.ppt", makePresentation(stream));
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{"straddled ", "next "}));
    }
}

TEST(PowerPointReader, WideCharacterAcrossASectorIsWhole)
{
    // The text begins at offset 489: every character straddles the sector boundary at 512.
    Bytes stream = padToBigBlocks(concat({filler(481), makeTextCharsAtom(std::string(40, 'w'))}));
    // Characters begin at odd offsets, and the twelfth, at 489 + 22 = 511, has its low byte in one
    // sector and its zero high byte in the next. Pairing the bytes wrongly from there would lose
    // letters.
    ReadOutcome outcome = readDocumentBytes("odd.ppt", makePresentation(stream));
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{std::string(40, 'w') + " "}));
}

TEST(PowerPointReader, PresentationWithoutTextEndsAtFirstCall)
{
    ReadOutcome outcome = readDocumentBytes(
        "none.ppt", makePresentation(makeContainer(makeRecord(0, 0x03EF, Bytes(24, 0)))));
    EXPECT_EQ(outcome.openResult, 0);
    // Reading stops at the first negative result, so a single -1 means no line, not even an empty
    // one, came before the end.
    EXPECT_EQ(outcome.results, (std::vector<int>{-1}));
}

TEST(PowerPointReader, StartFailuresReportExactly)
{
    struct Case {
        const char* name;
        Bytes file;
        std::string errors;
    };
    // The first two files fail on the compound file's signature, which the second cuts off after
    // two bytes. The third is a whole compound file without the presentation's stream, so only the
    // later message appears.
    const Case cases[] = {
        {"notOle", bytesOf("just some text, not a presentation"),
         "Not an OLE file\nCan't initialize OLE reader\n"},
        {"tooShort", bytesOf("\xD0\xCF"), "Not an OLE file\nCan't initialize OLE reader\n"},
        {"noDocumentStream", CompoundFileBuilder().addStream("Contents", Bytes(700, 1)).build(),
         "Can't initialize OLE reader\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected message ends with the file's path, which is new for each case, so the file
        // is written first and its path kept.
        std::string path = writeTemporaryFile("start.ppt", c.file);
        ReadOutcome outcome = readDocument(path);
        EXPECT_EQ(outcome.openResult, -2);
        EXPECT_EQ(outcome.errors, c.errors + path + " : cannot initialize plugin\n");
    }
}

// Decoding characters: 16-bit records are UTF-16, 8-bit records Latin-1, written as UTF-8.
namespace decoded {

// Takes UTF-16 units because makeTextCharsAtom widens single bytes and cannot express characters
// above 0xFF or surrogates.
Bytes wideAtom(const std::u16string& text)
{
    return makeRecord(0, 4000, utf16Bytes(text));
}

struct DecodedSlideCase {
    const char* name;
    Bytes stream;
    std::vector<std::string> lines;
};

class DecodedSlideText : public ::testing::TestWithParam<DecodedSlideCase> {};

TEST_P(DecodedSlideText, GivesUtf8Lines)
{
    ReadOutcome outcome = readDocumentBytes("slides.ppt", makePresentation(GetParam().stream),
                                            TextOutput::utf8);
    ASSERT_EQ(outcome.openResult, 0) << outcome.errors;
    EXPECT_EQ(outcome.lines, GetParam().lines);
}

// U+0100 survives here although its low byte is zero, unlike in the default mode. Byte 0x80
// becomes U+0080, as in Latin-1, not the euro sign of Windows-1252. Literals are broken before a
// letter such as "b" because a hex escape would take it in as another digit.
INSTANTIATE_TEST_SUITE_P(Records, DecodedSlideText, ::testing::Values(
    DecodedSlideCase{"chineseWideText", wideAtom(u"\u4E2D\u6587"), {"\xE4\xB8\xAD\xE6\x96\x87 "}},
    DecodedSlideCase{"characterOutsideTheBasicPlane", wideAtom(u"a\U0001F600b"),
                     {"a\xF0\x9F\x98\x80" "b "}},
    DecodedSlideCase{"loneSurrogatesGiveNothing", wideAtom(u"a\xDE00" "b\xD83D"), {"ab "}},
    DecodedSlideCase{"characterWithAZeroLowByte", wideAtom(u"\u0100x"), {"\xC4\x80x "}},
    DecodedSlideCase{"byteTextIsLatin1", makeTextBytesAtom("caf\xE9 \x80"),
                     {"caf\xC3\xA9 \xC2\x80 "}},
    DecodedSlideCase{"asciiAsInTheDefaultMode",
                     concat({makeTextCharsAtom("Line one\rLine two"), makeTextBytesAtom("b")}),
                     {"Line one\rLine two ", "b "}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line ends at 2499 bytes, never inside a character: 3000 three-byte characters give lines
// of whole characters, and a surrogate pair split by the line's end comes out whole.
TEST(DecodedPowerPoint, LongRecordsAreSplitOnCharacterBoundaries)
{
    // The record takes 6008 bytes, so it lies in sectors without any padding.
    std::u16string text(3000, u'\u4E2D');
    text[832] = 0xD83D;  // 832 characters of three bytes make 2496; the pair ends the line
    text[833] = 0xDE00;
    ReadOutcome outcome = readDocumentBytes(
        "long.ppt", makePresentation(padToBigBlocks(wideAtom(text))), TextOutput::utf8);
    ASSERT_GE(outcome.lines.size(), 2u);
    std::string joined;
    for (const std::string& line : outcome.lines) {
        // A line may run past 2499 by part of its last character: after 2496 bytes the four-byte
        // pair makes 2500.
        EXPECT_LE(line.size(), 2499u + 4u);
        EXPECT_TRUE(flatdoc::isValidUtf8(reinterpret_cast<const unsigned char*>(line.data()),
                                         line.size()));
        joined += line;
    }
    EXPECT_NE(outcome.lines[0].find("\xF0\x9F\x98\x80"), std::string::npos);
    // The pair replaces two of the 3000 units, leaving 2998 characters of three bytes, four bytes
    // for the pair and one closing space: 8999. A character lost or doubled at a split would
    // change the sum.
    EXPECT_EQ(joined.size(), 2998u * 3u + 4u + 1u);
}

}  // namespace decoded

}  // namespace
}  // namespace flatdoc::testing
