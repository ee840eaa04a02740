// Decoding characters: Word 97 text through its piece table, 8-bit pieces as Windows-1252 and
// 16-bit ones as UTF-16, in the order of the text; files without a usable piece table as 8-bit
// text in the code page of their language.

#include <gtest/gtest.h>

#include "converter/document/utf8Text.h"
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
    ReadOutcome outcome = readDocumentBytes("report.doc", document, TextOutput::utf8);
    EXPECT_EQ(outcome.openResult, 0) << outcome.errors;
    return outcome.lines;
}

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

std::string repeated(const std::string& text, std::size_t count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

struct PieceCase {
    const char* name;
    std::vector<WordPieceSpec> pieces;
    bool storedBackwards;
    Lines expected;
};

void PrintTo(const PieceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WordPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(WordPieces, GiveTheTextInOrder)
{
    EXPECT_EQ(readDecoded(makeWordDocumentWithPieces(GetParam().pieces,
                                                     GetParam().storedBackwards)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, WordPieces, ::testing::Values(
    PieceCase{"eightAndSixteenBitPieces",
              {narrow("Caf\xE9 "), wide(u"\u041F\u0440\u0438\u0432\u0435\u0442\r"),
               narrow("end\x93\r")},
              false, {"Caf\xC3\xA9 " + kPrivet, "end\xE2\x80\x9C"}},
    PieceCase{"storedOutOfOrderAsAfterAFastSave",
              {narrow("first "), wide(u"second "), narrow("third\r")}, true,
              {"first second third"}},
    PieceCase{"surrogatePairIsOneCharacter", {wide(u"a\U0001F600b\r")}, false,
              {"a\xF0\x9F\x98\x80" "b"}},
    PieceCase{"controlCharactersAsInTheDefaultMode",
              {wide(u"a\tb\x07" "c\x0B" "d\x1E" "e\x02\x16" "f\r\rg")}, false,
              {"a b c", "d-e*f", "", "g"}},
    PieceCase{"characterWithAZeroLowByte", {wide(u"\u0100\u4E2D\r")}, false,
              {"\xC4\x80\xE4\xB8\xAD"}},
    PieceCase{"loneHighSurrogateBeforeLetterIsDropped",
              {wide(u"a\xD83D" "b\xDE00" "c\r")}, false, {"abc"}},
    // Lines of plain letters, longer than a line and than a chunk of the stream.
    PieceCase{"asciiParagraphSplitAtTheLineLimit",
              {wide(std::u16string(6000, u'a') + u"\r")}, false,
              {std::string(4999, 'a'), std::string(1001, 'a')}},
    PieceCase{"characterThatDoesNotFitBeginsTheNextLine",
              {wide(std::u16string(4998, u'a') + u"\u0416b\r")}, false,
              {std::string(4998, 'a'), "\xD0\x96" "b"}},
    // The piece's first chunk of 2047 bytes ends on 0xFE; its 0xFF opens the next chunk.
    PieceCase{"pairAcrossTwoChunksIsPassedOver",
              {narrow(std::string(2046, 'a') + "\xFE\xFF" "b\r")}, false,
              {std::string(2046, 'a') + "b"}},
    // Two bytes of UTF-8 each: the line ends one byte short of its limit.
    PieceCase{"eightBitParagraphSplitOnCharacterBoundaries",
              {narrow(std::string(3000, '\xE9') + "\r")}, false,
              {repeated("\xC3\xA9", 2499), repeated("\xC3\xA9", 501)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordPieces, LongParagraphIsSplitOnCharacterBoundaries)
{
    std::u16string text(3000, u'\u0416');
    Lines lines = readDecoded(makeWordDocumentWithPieces({wide(text + u"\r")}));
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 4999u);
        EXPECT_TRUE(isValidUtf8(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
    }
    EXPECT_EQ(lines[0].size() + lines[1].size(), 6000u);
}

TEST(WordPieces, BrokenPieceTableFallsBackToTheTextRange)
{
    Bytes broken = bytesOf("\x02\xFF\xFF\xFF\x7F");
    Lines lines = readDecoded(
        makeWordDocumentWithPieces({narrow("caf\xE9\r")}, false, &broken));
    EXPECT_EQ(lines, Lines{"caf\xC3\xA9"});
}

// A piece table that names the one paragraph of the text again and again: read through it, a
// file of a few kilobytes would give megabytes. The text range is read once instead.
TEST(WordPieces, PiecesThatNameTheSameBytesAgainAndAgainAreNotUsed)
{
    const std::string paragraph = repeated("caf\xE9 ", 400) + "\r";
    constexpr std::uint32_t kRepeats = 1000;
    const auto characters = static_cast<std::uint32_t>(paragraph.size());
    Bytes clx(5 + 4 * (kRepeats + 1) + 8 * kRepeats, 0);
    auto put = [&clx](std::size_t at, std::uint32_t value) { putUint32(clx, at, value); };
    clx[0] = 0x02;
    put(1, static_cast<std::uint32_t>(clx.size() - 5));
    for (std::uint32_t index = 0; index <= kRepeats; ++index)
        put(5 + 4 * index, index * characters);
    for (std::uint32_t index = 0; index < kRepeats; ++index)
        put(5 + 4 * (kRepeats + 1) + 8 * index + 2, (0x400 * 2) | 0x40000000);
    Bytes document = makeWordDocumentWithPieces({narrow(paragraph)}, false, &clx);
    ASSERT_LT(document.size() * 10, std::size_t{kRepeats} * characters);
    Lines lines = readDecoded(document);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    EXPECT_EQ(text, repeated("caf\xC3\xA9 ", 400));
}

struct LanguageCase {
    const char* name;
    std::uint16_t language;
    std::string text;
    std::string expected;
};

void PrintTo(const LanguageCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WordWithoutPieceTable : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(WordWithoutPieceTable, ReadsTheLanguageCodePage)
{
    WordStreamOptions options;
    options.language = GetParam().language;
    EXPECT_EQ(readDecoded(makeWordDocument(bytesOf(GetParam().text), options)),
              Lines{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Languages, WordWithoutPieceTable, ::testing::Values(
    LanguageCase{"englishIsWindows1252", 0x0409, "caf\xE9\r", "caf\xC3\xA9"},
    LanguageCase{"russianIsWindows1251", 0x0419, "\xCF\xF0\xE8\xE2\xE5\xF2\r", kPrivet},
    LanguageCase{"czechIsWindows1250", 0x0405, "\x9A\r", "\xC5\xA1"},
    LanguageCase{"greekIsWindows1253", 0x0408, "\xE1\r", "\xCE\xB1"},
    LanguageCase{"unknownLanguageIsWindows1252", 0, "\xE9\r", "\xC3\xA9"},
    // A double-byte code page: its ASCII as it is, but a trail byte in the ASCII range ("A"
    // after 0x83) belongs to its lead.
    LanguageCase{"japaneseIsShiftJis", 0x0411, "a\tb\x83" "Ac\r", "a b\xE3\x82\xA2" "c"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 0xFE that is no pair (its character is two bytes in Windows-1252, three in Windows-1255)
// wherever it falls near the line's limit and a chunk's end: the line keeps to its limit and
// never cuts the character.
TEST(WordWithoutPieceTable, CharacterOfAByteFEKeepsToTheLineLimit)
{
    for (std::uint16_t language : {0x0409, 0x040D}) {
        for (std::size_t before = 4990; before <= 5000; ++before) {
            SCOPED_TRACE("language " + std::to_string(language) + ", " + std::to_string(before) +
                         " letters before");
            WordStreamOptions options;
            options.language = language;
            std::string text = std::string(before, 'a') + "\xFE\xFE" + std::string(10, 'b') + "\r";
            Lines lines = readDecoded(makeWordDocument(bytesOf(text), options));
            std::string joined;
            for (const std::string& line : lines) {
                EXPECT_LE(line.size(), 4999u);
                EXPECT_TRUE(
                    isValidUtf8(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
                joined += line;
            }
            std::string fe = language == 0x0409 ? "\xC3\xBE" : "\xE2\x80\x8F";
            EXPECT_EQ(joined, std::string(before, 'a') + fe + fe + std::string(10, 'b'));
        }
    }
}

TEST(WordWithoutPieceTable, PlainWordFileIsWindows1252)
{
    EXPECT_EQ(readDecoded(makePlainWordFile(bytesOf("na\xEFve\r"))), Lines{"na\xC3\xAFve"});
}

}  // namespace
}  // namespace flatdoc::testing
