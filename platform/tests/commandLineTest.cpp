/*
 * Checks how a command line turns into a child's arguments, first as text and then with a real
 * process. A table feeds splitCommandLine and compares the arguments it returns, which pins the
 * quoting rules without starting anything. The later tests install a helper in a temporary device
 * folder, start it through the host launcher and look at what it left on disk. Shell syntax must
 * stay plain text there, and a path out of the device root must prevent the start.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Processes.h"
#include "platform/tests/TempDevice.h"
#include "platform/platformConstants.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;
using Arguments = std::vector<std::u16string>;

struct SplitCase {
    const char* name;
    std::u16string commandLine;
    Arguments arguments;
};

// Double quotes group and may open in mid-word: ab"c d"ef keeps its inner blank and gives the one
// argument abc def. A backslash does not escape the quote after it, so a quoted folder may end in
// one.
const SplitCase kSplitCases[] = {
    {"empty", u"", {}},
    {"onlyBlanks", u"  \t ", {}},
    {"twoQuotedPaths", u"\"\\My Documents\\a.doc\" \"\\Program Files\\Lumera\\x.txt\"",
     {u"\\My Documents\\a.doc", u"\\Program Files\\Lumera\\x.txt"}},
    {"blanksInsideQuotesStay", u"\"a  b\"", {u"a  b"}},
    {"unquotedSplitAtBlanks", u"a b\tc", {u"a", u"b", u"c"}},
    {"runsOfBlanksSeparateOnce", u"a    b", {u"a", u"b"}},
    {"emptyQuotedArgument", u"\"\" x \"\"", {u"", u"x", u""}},
    {"quotedPartJoinsNeighbours", u"ab\"c d\"ef", {u"abc def"}},
    {"backslashBeforeQuoteIsPlain", u"\"\\dir\\\" next", {u"\\dir\\", u"next"}},
    {"unterminatedQuoteRunsToEnd", u"\"a b", {u"a b"}},
    {"shellCharactersArePlain", u"\"$(rm -rf x); `id` | *\" '&'", {u"$(rm -rf x); `id` | *", u"'&'"}},
};

// Cases print by name only.
void PrintTo(const SplitCase& row, std::ostream* out)
{
    *out << row.name;
}

class CommandLineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitting, FollowsDeviceQuoting)
{
    EXPECT_EQ(splitCommandLine(GetParam().commandLine), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineSplitting, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The child receives each argument verbatim, device paths turned into host paths.
TEST(CommandLineToChild, ArgumentsArriveVerbatim)
{
    const TempDevice device;
    device.installHelper();
    auto launcher = createHostProcessLauncher(device.root());
    const std::u16string commandLine =
        u"echo-args \"\\My Documents\\args.txt\" \"\\My Documents\\a b.doc\" \"\" "
        u"\"$(touch pwned); `touch pwned` | > pwned *\" 'single quoted' \"caf\u00E9\"";
    auto process = launcher->startProcess(testing::kHelperDevicePath, commandLine);
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(testing::waitForExit(*process), 0u);

    // The first path names the output file and so is not in the text. The empty argument gives the
    // bare line break, and single quotes do not group, so the blank between them splits their text
    // in two.
    const std::string expected = (device.host() / "My Documents" / "a b.doc").string() + "\n" + "\n" +
                                 "$(touch pwned); `touch pwned` | > pwned *\n" +
                                 "'single\nquoted'\n" + "caf\xC3\xA9\n";
    EXPECT_EQ(device.readFile("My Documents/args.txt"), expected);
    // A shell would have created pwned in its working folder, so both the device folder and the
    // test's own folder are checked.
    EXPECT_FALSE(std::filesystem::exists(device.host() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(CommandLineToChild, DevicePathLeavingTheRootIsNotStarted)
{
    const TempDevice device;
    device.installHelper();
    auto launcher = createHostProcessLauncher(device.root());
    EXPECT_EQ(launcher->startProcess(testing::kHelperDevicePath,
                                     u"echo-args \"\\..\\outside.txt\""),
              nullptr);
    EXPECT_FALSE(std::filesystem::exists(device.host().parent_path() / "outside.txt"));
}

}  // namespace
}  // namespace lumera::platform
