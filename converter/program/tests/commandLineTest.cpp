/*
 * Runs flatdoc as a separate process, once for each row of a table and then on awkward paths and
 * bytes, and checks what a caller can observe. Each test makes a scratch folder in SetUp, writes
 * its inputs there, hands full paths to runFlatdocProcess and removes the folder in TearDown. In
 * the table a name in braces stands for a path in that folder, so the expected error text is
 * expanded like the arguments before it is compared.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "converter/program/tests/flatdocProcess.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::testing::readFile;
using flatdoc::testing::runFlatdocProcess;

// Arguments may name files of the scratch folder as {name}; they are replaced by full paths.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> inputs;
    // The status as the parent process sees it, 0 to 255 for a normal end: a main that returned -2
    // would show as 254.
    int exitCode;
    std::string standardOutput;
    std::string standardError;          // {name} replaced as in the arguments
    std::optional<std::string> output;  // contents of {out}; nullopt: the file must not exist
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::string kRtfDocument = "{\\rtf1\\ansi Hello\\par World\\par}";
const std::string kRtfWithInfo =
    "{\\rtf1\\ansi{\\info{\\title Report}{\\author Ann}}Body\\par}";

// Must stay below the two RTF strings, since the globals of one file are built in order of
// definition. With -u the lone byte \xE9 becomes \xC3\xA9, while the valid pair \xD0\x96 passes
// unchanged. That expected literal is split after \xA9 because a hex escape takes in all hex
// digits that follow, and the b and a of "bar" are two.
const CommandCase kCases[] = {
    {"noArgumentDoesNothing", {}, {}, 0, "", "", std::nullopt},
    {"oneArgumentIsAnError", {"{in.txt}"}, {{"in.txt", "x"}}, 254, "", "", std::nullopt},
    {"threePathsAreAnError", {"{in.txt}", "{out}", "{more}"}, {{"in.txt", "x"}}, 254, "", "",
     std::nullopt},
    {"metadataWithOnePathIsAnError", {"-m", "{in.txt}"}, {{"in.txt", "x"}}, 254, "", "",
     std::nullopt},
    {"unknownOptionDoesNothing", {"-x", "{in.txt}", "{out}"}, {{"in.txt", "x"}}, 0, "", "",
     std::nullopt},
    {"outputInMissingFolder", {"{in.txt}", "{missing/out}"}, {{"in.txt", "x"}}, 255, "", "",
     std::nullopt},
    {"textFileIsFilteredAfterPluginMessage", {"{notes.txt}", "{out}"},
     {{"notes.txt", "caf\xE9\tbar\r\nnext\n"}}, 0, "", "{notes.txt} : cannot initialize plugin\n",
     "cafbar\r\nnext\n"},
    {"upperCaseDocGoesToRtfReader", {"{REPORT.DOC}", "{out}"}, {{"REPORT.DOC", kRtfDocument}}, 0,
     "", "", "Hello \nWorld \n"},
    {"rtfInDocGoesToRtfReader", {"{report.doc}", "{out}"}, {{"report.doc", kRtfDocument}}, 0, "",
     "", "Hello \nWorld \n"},
    {"upperCaseHtmIsConvertedAfterPluginMessage", {"{page.HTM}", "{out}"},
     {{"page.HTM", "<p>Hi</p>"}}, 0, "", "{page.HTM} : cannot initialize plugin\n", "\n\nHi\n"},
    {"htmIsConvertedAfterPluginMessage", {"{page.htm}", "{out}"}, {{"page.htm", "<p>Hi</p>"}}, 0,
     "", "{page.htm} : cannot initialize plugin\n", "\n\nHi\n"},
    {"nameEndingInDotIsCopied", {"{archive.}", "{out}"}, {{"archive.", "a\x01z"}}, 0, "", "",
     "az"},
    {"missingInputLeavesEmptyOutput", {"{absent.doc}", "{out}"}, {}, 0, "",
     "{absent.doc} : cannot read: No such file or directory\n", ""},
    {"metadataOfHtmlWritesFallBackOnly", {"-m", "{page.HTM}", "{out}"},
     {{"page.HTM", "<br>x"}}, 0, "", "{page.HTM} : cannot initialize plugin\n", "\nx"},
    {"metadataPrintsProperties", {"-m", "{info.rtf}", "{out}"}, {{"info.rtf", kRtfWithInfo}}, 0,
     "title: Report\nauthor: Ann\n", "", kRtfWithInfo},
    {"utf8KeepsLettersOfATextFile", {"-u", "{notes.txt}", "{out}"},
     {{"notes.txt", "caf\xE9\tbar \xD0\x96\r\n"}}, 0, "",
     "{notes.txt} : cannot initialize plugin\n", "caf\xC3\xA9" "bar \xD0\x96\r\n"},
    {"utf8WithOnePathIsAnError", {"-u", "{in.txt}"}, {{"in.txt", "x"}}, 254, "", "",
     std::nullopt},
    {"utf8ThenUnknownOptionDoesNothing", {"-u", "-x", "{in.txt}", "{out}"}, {{"in.txt", "x"}}, 0,
     "", "", std::nullopt},
    {"utf8WithMetadata", {"-u", "-m", "{info.rtf}", "{out}"}, {{"info.rtf", kRtfWithInfo}}, 0,
     "title: Report\nauthor: Ann\n", "", kRtfWithInfo},
    {"metadataWithUtf8", {"-m", "-u", "{page.HTM}", "{out}"}, {{"page.HTM", "<br>x"}}, 0, "",
     "{page.HTM} : cannot initialize plugin\n", "\nx"},
};

class FlatdocCommandLine : public testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override
    {
        // The process id keeps runs of other builds on the same machine out of this folder.
        folder_ = fs::temp_directory_path() / ("flatdoc-cli-" + std::to_string(getpid()) + "-" +
                                               GetParam().name);
        // A killed run never reaches TearDown and process ids are reused, so leftovers must go
        // before a row checks that a file is absent.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string expand(std::string text) const
    {
        // Each pass replaces the first pair and searches from the start again, which ends only if
        // the folder's own path holds no braces. For {notes.txt} open is 0 and close is 10: 11
        // characters give way to the path, and the 9 inside are the name.
        for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
            std::size_t close = text.find('}', open);
            // RTF text starts with a brace and a backslash; that, or a brace without a partner,
            // ends the expansion and leaves the rest as it is.
            if (close == std::string::npos || text.compare(open, 2, "{\\") == 0)
                break;
            text.replace(open, close - open + 1, (folder_ / text.substr(open + 1, close - open - 1)).string());
        }
        return text;
    }

    fs::path folder_;
};

TEST_P(FlatdocCommandLine, BehavesAsDocumented)
{
    const CommandCase& command = GetParam();
    // Each stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the process starts.
    for (const auto& [name, bytes] : command.inputs)
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    std::vector<std::string> arguments;
    for (const std::string& argument : command.arguments)
        arguments.push_back(expand(argument));

    auto result = runFlatdocProcess(arguments, folder_);

    EXPECT_EQ(result.exitCode, command.exitCode);
    EXPECT_EQ(result.standardOutput, command.standardOutput);
    EXPECT_EQ(result.standardError, expand(command.standardError));
    fs::path output = folder_ / "out";
    if (command.output)
        EXPECT_EQ(readFile(output), *command.output);
    else
        EXPECT_FALSE(fs::exists(output));
}

// The row's name ends the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FlatdocCommandLine, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FlatdocRobustness : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("flatdoc-robust-" + std::to_string(getpid()) + "-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(FlatdocRobustness, PathsLongerThan259BytesAreAccepted)
{
    fs::path deep = folder_;
    // Six folders of 60 characters and a separator each add 366 bytes, enough under whatever
    // temporary folder, while each single name stays below the usual limit of 255.
    for (int level = 0; level < 6; ++level)
        deep /= std::string(60, static_cast<char>('a' + level));
    fs::create_directories(deep);
    fs::path input = deep / "notes.TXT";
    std::ofstream(input, std::ios::binary) << "long way down";
    ASSERT_GT(input.string().size(), 259u);
    auto result = runFlatdocProcess({input.string(), (deep / "out.txt").string()}, folder_);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readFile(deep / "out.txt"), "long way down");
}

TEST_F(FlatdocRobustness, FolderAsInputGivesEmptyOutput)
{
    fs::create_directories(folder_ / "folder.doc");
    auto result = runFlatdocProcess({(folder_ / "folder.doc").string(), (folder_ / "out").string()},
                                    folder_);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readFile(folder_ / "out"), "");
}

TEST_F(FlatdocRobustness, RandomBytesUnderEveryExtensionEndWithOutput)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing round comes back
    // with the same bytes on the next run.
    std::mt19937 random(20261222);
    for (const char* extension : {"doc", "rtf", "ppt", "htm", "txt", "bin"}) {
        // All rounds draw from one generator: another extension or round changes the bytes of
        // those after it.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(extension) + " round " + std::to_string(round));
            std::string bytes(1 + random() % 5000, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            // Half of the rounds carry a real signature, so the readers get past their checks.
            if (round % 2 && std::string_view(extension) == "rtf")
                bytes.replace(0, 5, "{\\rtf");
            // A string shorter than the signature grows to hold it: 3 random bytes become 8.
            if (round % 2 && (std::string_view(extension) == "doc" || std::string_view(extension) == "ppt"))
                bytes.replace(0, std::min<std::size_t>(8, bytes.size()), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
            fs::path input = folder_ / ("input." + std::string(extension));
            std::ofstream(input, std::ios::binary) << bytes;
            auto result = runFlatdocProcess({input.string(), (folder_ / "out").string()}, folder_);
            // A crash would give 1000 plus the signal number and a hang kTimedOut, so this check
            // covers both.
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_TRUE(fs::exists(folder_ / "out"));
        }
    }
}

}  // namespace
