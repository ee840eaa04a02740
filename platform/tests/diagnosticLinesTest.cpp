/*
 * Checks how the error output of a program is cut into lines, prefixed with the program's name and
 * passed to the debug output. Pieces go in through take in whatever sizes they arrive, finish
 * marks the end of the stream, and the recorded text and the kept last line are then compared. One
 * more test sends megabytes without a line break to show that a long line is cut while later lines
 * still get through.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DiagnosticLines.h"
#include "platform/fake/RecordingDebugOutput.h"

namespace lumera::platform {
namespace {

// debugText has the program prefix on each line, whereas lastLine is the bare text. Blank lines
// appear in neither, so they do not replace the last line that had words.
struct LinesCase {
    const char* name;
    std::vector<std::string> pieces;  // written one after another, then the stream ends
    std::u16string debugText;
    std::u16string lastLine;
};

class DiagnosticLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DiagnosticLinesTest, EachLineReachesTheDebugOutputAndTheLastIsKept)
{
    // The recorder is not handed to DiagnosticLines, so it has to exist before the first piece is
    // taken.
    const RecordingDebugOutput debug;
    DiagnosticLines lines("flatdoc.exe");
    for (const std::string& piece : GetParam().pieces) {
        lines.take(piece);
    }
    // A last line without a break is still held back here; in the "last words" case this call is
    // what sends it out.
    lines.finish();
    EXPECT_EQ(debug.text(), GetParam().debugText);
    EXPECT_EQ(lines.lastLine(), GetParam().lastLine);
    EXPECT_EQ(debug.warnings(), u"");
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DiagnosticLinesTest,
    ::testing::Values(
        LinesCase{"nothing", {}, u"", u""},
        LinesCase{"twoLines", {"cannot initialize plugin\nA Title\n"},
                  u"flatdoc.exe: cannot initialize plugin\nflatdoc.exe: A Title\n", u"A Title"},
        LinesCase{"splitAnywhere", {"can", "not op", "en\nsec", "ond\n"},
                  u"flatdoc.exe: cannot open\nflatdoc.exe: second\n", u"second"},
        LinesCase{"crlfAndBlankLinesAreNotLines", {"one\r\n\r\n   \n\ttwo \r\n\n"},
                  u"flatdoc.exe: one\nflatdoc.exe: two\n", u"two"},
        LinesCase{"lastLineWithoutBreakCountsAtTheEnd", {"first\nlast words"},
                  u"flatdoc.exe: first\nflatdoc.exe: last words\n", u"last words"},
        LinesCase{"controlsInsideBecomeSpaces", {"a\x1b[1mb\rc\x7f" "d\n"},
                  u"flatdoc.exe: a [1mb c d\n", u"a [1mb c d"},
        LinesCase{"notUtf8IsReplaced", {"caf\xe9\n"}, u"flatdoc.exe: caf\uFFFD\n", u"caf\uFFFD"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// A program that writes without a line break, for megabytes, costs one cut line.
TEST(DiagnosticLines, AnEndlessLineIsCutAndTheNextLineStillCounts)
{
    const RecordingDebugOutput debug;
    DiagnosticLines lines("p");
    // Sent 64 times, this block makes 4 MiB of a single line.
    const std::string block(64 * 1024, 'x');
    for (int index = 0; index < 64; ++index) {
        lines.take(block);
    }
    // The first break ends the cut line, whose excess is dropped and not carried into "after".
    lines.take("\nafter\n");
    const std::u16string cut(kLongestDiagnosticLine, u'x');
    EXPECT_EQ(debug.text(), u"p: " + cut + u"\np: after\n");
    EXPECT_EQ(lines.lastLine(), u"after");
}

}  // namespace
}  // namespace lumera::platform
