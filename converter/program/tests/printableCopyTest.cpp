/*
 * Tests the printable copy at two levels: keep runs the byte filter in place on a string, while
 * copyOf sends a string through a memory stream, a flush schedule and a memory sink. By default
 * the copy only drops bytes; in utf8 mode it decodes text to UTF-8 and reduces binary input to its
 * printable runs. The table pins that decoding, and the later tests aim at groups of eight bytes
 * and at block edges, where a faster path or a split character could change the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/program/printableCopy.h"

namespace {

std::string keep(std::string bytes)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    // The filter moves the kept bytes to the front and returns their number, so the resize cuts
    // off the leftover tail.
    bytes.resize(flatdoc::keepPrintableBytes(data, bytes.size()));
    return bytes;
}

TEST(KeepPrintableBytes, KeepsAsciiAndLineBreaksOnly)
{
    EXPECT_EQ(keep("Hello, World!~ "), "Hello, World!~ ");
    EXPECT_EQ(keep("a\tb"), "ab");
    EXPECT_EQ(keep("line\r\nnext\n"), "line\r\nnext\n");
    // The explicit length of 8 carries the bytes past the embedded NUL, where a plain literal
    // would stop at "a".
    EXPECT_EQ(keep(std::string("a\0b\x7F\x80\xE9\xFFz", 8)), "abz");
    EXPECT_EQ(keep("\x01\x0B\x0C\x1F"), "");
}

std::string copyOf(const std::string& bytes,
                   flatdoc::TextOutput textOutput = flatdoc::TextOutput::documentBytes)
{
    // Pointer and size are passed together so that NUL bytes inside the input are read like
    // others.
    auto input = flatdoc::ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    flatdoc::MemorySink output;
    flatdoc::FlushSchedule schedule(flatdoc::coarseMonotonicMilliseconds);
    flatdoc::copyPrintableText(*input, output, schedule, textOutput);
    return output.text();
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

// GoogleTest finds this by argument lookup, so it stays in the namespace of DecodeCase; failures
// then show the name instead of raw bytes.
void PrintTo(const DecodeCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class DecodePrintableText : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePrintableText, GivesUtf8)
{
    EXPECT_EQ(copyOf(GetParam().bytes, flatdoc::TextOutput::utf8), GetParam().expected);
}

// Literals are split after some hex escapes because an escape takes in every hex digit that
// follows: "\x7F" "d" would otherwise be one number. In the mixed case C3 A9 is a valid UTF-8 é,
// while the lone E9 is é in Windows-1252, so two of them come out.
INSTANTIATE_TEST_SUITE_P(Inputs, DecodePrintableText, testing::Values(
    DecodeCase{"asciiAndLineBreaksUnchanged", "Hello\r\nWorld~\n", "Hello\r\nWorld~\n"},
    DecodeCase{"controlCharactersDropped",
               "a\tb c\x01\x7F" "d and the rest of a line that is plainly text",
               "ab cd and the rest of a line that is plainly text"},
    DecodeCase{"binaryGivesItsRunsOfFourPrintables",
               std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\x01\x02" "abc\xFF\tTEXT\x80long run", 38),
               "IHDR\n\tTEXT\nlong run\n"},
    DecodeCase{"binaryWithoutNulByItsControlCharacters",
               "\x01\x02\x03\x04\x05word\x06\x07\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16" "ab",
               "word\n"},
    DecodeCase{"binaryWithoutRunsGivesNothing", std::string("\0\xFF\x01" "ab\0cde\x10", 10), ""},
    DecodeCase{"utf16WithMarkIsText", std::string("\xFF\xFEh\0i\0", 6), "hi"},
    DecodeCase{"utf8OfEveryScriptPasses", "\xD0\x96 \xE3\x81\x82 \xF0\x9F\x98\x80",
               "\xD0\x96 \xE3\x81\x82 \xF0\x9F\x98\x80"},
    DecodeCase{"utf8ControlCharacterDropped", "a\xC2\x85" "b", "ab"},
    DecodeCase{"otherBytesAreWindows1252", "caf\xE9 \x80 \x93q\x94",
               "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
    DecodeCase{"mixedUtf8AndWindows1252", "\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"},
    DecodeCase{"cutUtf8AtTheEndIsWindows1252", "a\xE3\xA9", "a\xC3\xA3\xC2\xA9"},
    DecodeCase{"byteThatWindows1252LeavesUndefinedDropped", "a\x81" "b", "ab"},
    DecodeCase{"utf8ByteOrderMarkPassedOver", "\xEF\xBB\xBFok", "ok"},
    DecodeCase{"utf16LittleEndian", std::string("\xFF\xFE" "A\0\x16\x04\r\0\n\0\t\0", 12),
               "A\xD0\x96\r\n"},
    DecodeCase{"utf16BigEndianWithASurrogatePair",
               std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80"},
    DecodeCase{"utf16LoneSurrogateDropped", std::string("\xFF\xFE\x00\xD8" "A\0", 6), "A"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight bytes are told apart at once; each ASCII value, alone in a run of eight or beside seven
// kept letters, must give what the byte gives on its own, in both modes.
TEST(CopyPrintableText, RunsOfEightKeepWhatSingleBytesKeep)
{
    for (int value = 0; value < 0x80; ++value) {
        SCOPED_TRACE(value);
        char byte = static_cast<char>(value);
        bool kept = (value >= 0x20 && value <= 0x7E) || byte == '\r' || byte == '\n';
        std::string run(8, byte);
        std::string keptRun = kept ? run : "";
        // Seven letters and the byte under test fill exactly one group of eight.
        std::string beside = "letters" + std::string(1, byte);
        std::string keptBeside = kept ? beside : "letters";
        EXPECT_EQ(keep(run), keptRun);
        EXPECT_EQ(keep(beside), keptBeside);
        // Decoding, the control characters are few in a text: a NUL makes it binary.
        if (value == 0)
            continue;
        // With 200 letters in front, eight control characters are under 4 % of the input, and the
        // group under test starts at a multiple of eight.
        std::string text(200, 'x');
        EXPECT_EQ(copyOf(text + run, flatdoc::TextOutput::utf8), text + keptRun);
        EXPECT_EQ(copyOf(text + beside, flatdoc::TextOutput::utf8), text + keptBeside);
    }
}

// Characters cut by a block's end are joined with the rest in the next block.
TEST(CopyPrintableText, DecodedCharactersAcrossBlockBoundaries)
{
    // With blocks of 4096 bytes, a lead of 4094 leaves two of the character's three bytes in the
    // first block, and 4095 leaves one.
    for (std::size_t lead : {std::size_t{4094}, std::size_t{4095}}) {
        SCOPED_TRACE(lead);
        std::string utf8 = std::string(lead, 'x') + "\xE3\x81\x82" "end";
        EXPECT_EQ(copyOf(utf8, flatdoc::TextOutput::utf8), utf8);
        // Either lead gives 4092 filler bytes; after the two-byte mark, the high surrogate takes
        // bytes 4094 and 4095 and the low one opens the next block.
        std::string utf16 = "\xFF\xFE" + std::string(2 * (lead / 2) - 2, 'x') +
                            std::string("\x3D\xD8\x00\xDE", 4);
        std::string text = copyOf(utf16, flatdoc::TextOutput::utf8);
        // Only the tail is compared, since each pair of filler bytes decodes to U+7878 and not to
        // "xx".
        EXPECT_EQ(text.substr(text.size() - 4), "\xF0\x9F\x98\x80");
    }
}

TEST(CopyPrintableText, CopiesAcrossBlockBoundaries)
{
    for (std::size_t size : {std::size_t{4096}, std::size_t{4097}, std::size_t{3 * 4096 + 5}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t index = 0; index < size; ++index)
            bytes.push_back(index % 2 ? 'x' : '\x01');
        // The letters sit at odd indexes, so size / 2 rounds down to their number: 2048 for 4097
        // bytes.
        EXPECT_EQ(copyOf(bytes), std::string(size / 2, 'x'));
    }
}

}  // namespace
