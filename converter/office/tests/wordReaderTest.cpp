// Word documents written by hand: the byte table, line limits, 16-bit text and start failures.

#include <gtest/gtest.h>

#include "converter/office/tests/officeTestSupport.h"
#include "converter/office/wordReader.h"

namespace flatdoc::testing {
namespace {

// The expected results hold one read result for each line, its length in characters, and then -1
// for the end of the text. "A\r\rB" gives 1, 0, 1, -1, so an empty line (0) stays distinct from
// the end.
struct WordLinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    std::vector<int> results;
};

// GoogleTest finds this through the argument's namespace and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const WordLinesCase& row, std::ostream* out)
{
    *out << row.name;
}

class WordLines : public ::testing::TestWithParam<WordLinesCase> {};

TEST_P(WordLines, GivesTheLinesOfItsText)
{
    const WordLinesCase& c = GetParam();
    ReadOutcome outcome = readDocumentBytes("case.doc", makeWordDocument(bytesOf(c.text)));
    // A failed start ends the case here with the reader's own message, before the line comparisons
    // add noise.
    ASSERT_EQ(outcome.openResult, 0) << outcome.errors;
    EXPECT_EQ(outcome.lines, c.lines);
    EXPECT_EQ(outcome.results, c.results);
    EXPECT_EQ(outcome.errors, "");
}

// Literals are split where the next character is a hex digit, since "\x1Eb" would be read as one
// escape. The case with a NUL byte gives its length, 5, because the string would otherwise end at
// the NUL. In this output mode a field's instructions stay in the text and only its marker bytes
// go: " PAGE 7!" counts 8.
const WordLinesCase kWordLinesCases[] = {
    {"paragraphMarksEndLines", "Hello\rWorld\r", {"Hello", "World"}, {5, 5, -1}},
    {"twoMarksGiveAnEmptyLine", "A\r\rB", {"A", "", "B"}, {1, 0, 1, -1}},
    {"lastLineWithoutMark", "end", {"end"}, {3, -1}},
    {"tabGivesSpace", "A\tB", {"A B"}, {3, -1}},
    {"cellEndGivesSpace", "cell\x07next\x07", {"cell next "}, {10, -1}},
    {"pageBreakGivesSpaceAndKeepsLine", "page\x0Cnext", {"page next"}, {9, -1}},
    {"sectionBreakBetweenParagraphs", "one\r\x0Ctwo\r", {"one", " two"}, {3, 4, -1}},
    {"footnoteReferenceGivesStar", "x\x02y", {"x*y"}, {3, -1}},
    {"nonBreakingHyphen", "a\x1E" "b", {"a-b"}, {3, -1}},
    {"optionalHyphen", "a\x1F" "b", {"a-b"}, {3, -1}},
    {"manualLineBreakEndsLine", "one\x0Btwo", {"one", "two"}, {3, 3, -1}},
    {"fieldMarkersVanish", "\x13 PAGE \x14" "7\x15!", {" PAGE 7!"}, {8, -1}},
    {"otherControlBytesDropped", std::string("a\x01\x05\x00" "b", 5), {"ab"}, {2, -1}},
    {"pairFeFfPassedOver", "a\xFE\xFF" "b", {"ab"}, {2, -1}},
    {"loneFeKept", "a\xFE" "b", {"a\xFE" "b"}, {3, -1}},
    {"highBytesUnchanged", "caf\xE9\r", {"caf\xE9"}, {4, -1}},
};

// GoogleTest builds the test names from these strings, so each must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ByteTable, WordLines, ::testing::ValuesIn(kWordLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordReader, SixteenBitTextGivesTheSameLinesAsEightBit)
{
    ReadOutcome outcome = readDocumentBytes(
        "wide.doc", makeWordDocument(wideBytesOf("Hello\rWorld\tagain\r")));
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"Hello", "World again"}));
}

TEST(WordReader, LongParagraphIsSplitAt4999Characters)
{
    // The two marked characters sit on either side of the split: index 4998 is the last of the
    // first line and index 4999 opens the second. The lengths 4999 and 1001 add up to 6000, so
    // nothing is lost or repeated at the cut.
    std::string paragraph(6000, 'x');
    paragraph[4998] = 'y';
    paragraph[4999] = 'z';
    ReadOutcome outcome = readDocumentBytes("long.doc", makeWordDocument(bytesOf(paragraph + "\r")));
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[0], std::string(4998, 'x') + "y");
    EXPECT_EQ(outcome.lines[1], "z" + std::string(1000, 'x'));
    EXPECT_EQ(outcome.results, (std::vector<int>{4999, 1001, -1}));
}

TEST(WordReader, PairAcrossTwoChunksIsPassedOver)
{
    // The chunk of 2047 bytes ends on 0xFE; its 0xFF opens the next chunk.
    std::string text = std::string(2046, 'a') + "\xFE\xFF" + "b\r";
    ReadOutcome outcome = readDocumentBytes("pair.doc", makeWordDocument(bytesOf(text)));
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{std::string(2046, 'a') + "b"}));
}

TEST(WordReader, LinesContinueAcrossChunks)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + "\r";
    ReadOutcome outcome = readDocumentBytes("many.doc", makeWordDocument(bytesOf(text)));
    ASSERT_EQ(outcome.lines.size(), 400u);
    EXPECT_EQ(outcome.lines[0], "line 0");
    EXPECT_EQ(outcome.lines[399], "line 399");
}

TEST(WordReader, PlainWordFileWithoutCompoundWrapper)
{
    // The second line has no paragraph mark, so the end of the text must close it here too.
    ReadOutcome outcome = readDocumentBytes("plain.doc", makePlainWordFile(bytesOf("Plain\rfile")));
    EXPECT_EQ(outcome.openResult, 0);
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"Plain", "file"}));
}

TEST(WordReader, StreamInScatteredSectorsIsReadInChainOrder)
{
    // The text alone is 4090 bytes, so the stream spans several sectors. With these laid out in
    // reverse, a reader that followed file order instead of the sector chain would give the
    // paragraphs out of order.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "paragraph " + std::to_string(i) + "\r";
    CompoundFileBuilder builder;
    builder.addStream("WordDocument", makeWordStream(bytesOf(text))).reverseStreamSectors();
    ReadOutcome outcome = readDocumentBytes("scattered.doc", builder.build());
    ASSERT_EQ(outcome.lines.size(), 300u);
    for (int i : {0, 1, 57, 299})
        EXPECT_EQ(outcome.lines[static_cast<std::size_t>(i)], "paragraph " + std::to_string(i));
}

TEST(WordReader, SmallStreamIsReadFromTheMiniStream)
{
    WordStreamOptions options;
    // Without a minimum size and with the text starting at 0x80, the stream stays small enough for
    // the mini stream. Its 36 characters end at offset 164, so it still needs at least three
    // 64-byte blocks, and reversing them matters.
    options.minimumSize = 0;
    options.textStart = 0x80;
    std::string text = "small document\rkept in small blocks\r";
    CompoundFileBuilder builder;
    builder.addStream("Other", Bytes(200, 'o'))
        .addStream("WordDocument", makeWordStream(bytesOf(text), options))
        .reverseMiniStreamSectors();
    Bytes file = builder.build();
    // Compound files keep streams below 4096 bytes in the mini stream. This guards the test's
    // premise: a larger stream would pass without using small blocks at all.
    ASSERT_LT(builder.layout().streamBlocks.at("WordDocument").size() * 64, 4096u);
    ReadOutcome outcome = readDocumentBytes("small.doc", file);
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{"small document", "kept in small blocks"}));
}

struct WordRangeCase {
    const char* name;
    std::uint32_t textStart;
    std::uint32_t textEnd;
};

void PrintTo(const WordRangeCase& row, std::ostream* out)
{
    *out << row.name;
}

class WordEmptyRange : public ::testing::TestWithParam<WordRangeCase> {};

TEST_P(WordEmptyRange, GivesNoText)
{
    CompoundFileBuilder builder;
    Bytes file = builder.addStream("WordDocument", makeWordStream(bytesOf("text\r"))).build();
    // The range is patched in the finished file, so the stream's first block must be turned into a
    // file offset. That holds only while the stream lies in ordinary sectors, not in the mini
    // stream.
    std::size_t fib = fileOffsetOfSector(builder.layout().streamBlocks.at("WordDocument")[0]);
    putUint32(file, fib + 0x18, GetParam().textStart);
    putUint32(file, fib + 0x1C, GetParam().textEnd);
    ReadOutcome outcome = readDocumentBytes("range.doc", file);
    EXPECT_EQ(outcome.openResult, 0);
    // An empty range is not a start failure: opening succeeds silently and the first read already
    // reports the end.
    EXPECT_EQ(outcome.results, (std::vector<int>{-1}));
    EXPECT_EQ(outcome.errors, "");
}

// The end one below the start is the case where an unsigned length would wrap to 0xFFFFFFFF. The
// last range is a plausible 16 bytes long, but begins at 1 MiB, far past the data.
const WordRangeCase kWordRangeCases[] = {
    {"zeroLength", 0x400, 0x400},
    {"endBelowStart", 0x400, 0x3FF},
    {"startPastTheFile", 0x00100000, 0x00100010},
};

INSTANTIATE_TEST_SUITE_P(Ranges, WordEmptyRange, ::testing::ValuesIn(kWordRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordStartCase {
    const char* name;
    Bytes file;
    int openResult;
    std::string errors;  // before "<path> : cannot initialize plugin\n" when the start fails
    std::vector<std::string> lines;
};

void PrintTo(const WordStartCase& row, std::ostream* out)
{
    *out << row.name;
}

class WordStart : public ::testing::TestWithParam<WordStartCase> {};

TEST_P(WordStart, ReportsExactly)
{
    const WordStartCase& c = GetParam();
    // The file is written here, not through readDocumentBytes, because the expected message
    // contains the path.
    std::string path = writeTemporaryFile("start.doc", c.file);
    ReadOutcome outcome = readDocument(path);
    EXPECT_EQ(outcome.openResult, c.openResult);
    std::string expected = c.errors;
    if (c.openResult != 0)
        expected += path + " : cannot initialize plugin\n";
    EXPECT_EQ(outcome.errors, expected);
    EXPECT_EQ(outcome.lines, c.lines);
}

WordStreamOptions withFlagsAndCharset(std::uint16_t flags, std::int16_t charset)
{
    WordStreamOptions options;
    options.flags = flags;
    options.charsetCode = charset;
    return options;
}

// Flag 0x0100 alone marks encryption; 0xFEFF sets each of the other bits and must still open. An
// unusual charset only warns, and its warning comes before the encryption error when both apply.
// The code is signed, so -2 is printed as -2.
const WordStartCase kWordStartCases[] = {
    {"encrypted", makeWordDocument(bytesOf("secret\r"), withFlagsAndCharset(0x0100, 0)), -2,
     "File encrypted, unable to read\n", {}},
    {"otherFlagsAreNotEncryption",
     makeWordDocument(bytesOf("open\r"), withFlagsAndCharset(0xFEFF, 0)), 0, "", {"open"}},
    {"charsetWarningOnly", makeWordDocument(bytesOf("text\r"), withFlagsAndCharset(0, 256)), 0,
     "not standard charset, output might be incorrect, charset code : 256\n", {"text"}},
    {"charsetWarningBeforeEncryption",
     makeWordDocument(bytesOf("text\r"), withFlagsAndCharset(0x0100, -2)), -2,
     "not standard charset, output might be incorrect, charset code : -2\n"
     "File encrypted, unable to read\n",
     {}},
    {"noWordDocumentEntry",
     CompoundFileBuilder().addStream("Contents", Bytes(5000, 'w')).build(), -2,
     "unable to find WordDocument entry\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Start, WordStart, ::testing::ValuesIn(kWordStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the reader's start function directly, so its own result, -3, and its messages are seen
// without the plugin line that a failed readDocument adds.
TEST(WordReader, ShortOrForeignFileIsNotWord)
{
    struct Case {
        const char* name;
        Bytes file;
        std::string errors;
    };
    const Case cases[] = {
        {"sevenBytes", bytesOf("\xDB\xA5" "abcde"), "not word file\nNot MS Word format\n"},
        {"otherSignature", bytesOf("{\\rtf1 hello}"), "Not MS Word format\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeTemporaryFile("direct.doc", c.file);
        // The document receives only raw pointers to the path and the stream, so both locals must
        // outlive the calls below.
        auto input = ByteStream::open(path.c_str());
        Document document;
        document.path = path.c_str();
        document.input = input.get();
        ::testing::internal::CaptureStderr();
        int result = startWordReader(document);
        // Closing follows even a failed start, and happens while stderr is still captured, so
        // output from it would fail the comparison too.
        closeWordReader(document);
        EXPECT_EQ(result, -3);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors);
    }
}

}  // namespace
}  // namespace flatdoc::testing
