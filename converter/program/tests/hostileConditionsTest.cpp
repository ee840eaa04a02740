// flatdoc run as a process where its input or output is hostile: its own input as output, a full
// file system, inputs that are not files, standard output as output, a forged block depot, an
// input it may not read. Nothing is lost, nothing hangs, and every failure is said in one line.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "converter/office/tests/compoundFileBuilder.h"
#include "converter/program/tests/flatdocProcess.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::testing::ProcessOptions;
using flatdoc::testing::readFile;
using flatdoc::testing::runFlatdocProcess;

const std::string kRtfDocument = "{\\rtf1\\ansi Hello\\par World\\par}";
const std::string kRtfWithInfo = "{\\rtf1\\ansi{\\info{\\title Report}{\\author Ann}}Body\\par}";
constexpr int kNobody = 65534;

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The scratch folder of one case; "{name}" in texts stands for the path of `name` in it, and
// "{full}" for the output on a full file system: a file on a 1 MiB tmpfs mounted for the test
// where it may mount one, else /dev/full.
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : folder_(fs::temp_directory_path() /
                  ("flatdoc-hostile-" + std::to_string(getpid()) + "-" + name))
    {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "small");
        if (mount("tmpfs", (folder_ / "small").c_str(), "tmpfs", 0, "size=1m") == 0)
            fullOutput_ = (folder_ / "small" / "out").string();
    }
    ~Scratch()
    {
        if (fullOutput_ != "/dev/full")
            umount2((folder_ / "small").c_str(), MNT_DETACH);
        fs::remove_all(folder_);
    }
    fs::path operator/(const std::string& name) const { return folder_ / name; }
    const fs::path& folder() const { return folder_; }
    bool fullIsTmpfs() const { return fullOutput_ != "/dev/full"; }

    std::string expand(std::string text) const
    {
        for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
            std::size_t close = text.find('}', open);
            if (close == std::string::npos || text.compare(open, 2, "{\\") == 0)
                break;
            std::string name = text.substr(open + 1, close - open - 1);
            text.replace(open, close - open + 1,
                         name == "full" ? fullOutput_ : (folder_ / name).string());
        }
        return text;
    }

private:
    fs::path folder_;
    std::string fullOutput_ = "/dev/full";
};

// A compound file whose header claims 0x7FFFFFFF depot sectors and whose depot-extension chain
// points back to itself, stretched with a hole to 2.2 GB: sparse, a few kilobytes on disk.
void writeHostileDepot(const fs::path& path, flatdoc::testing::Bytes file)
{
    using namespace flatdoc::testing;
    auto extension = static_cast<std::uint32_t>(file.size() / 512 - 1);
    file.resize(file.size() + 512, 0);
    putUint32(file, file.size() - 4, extension);  // its last slot names the next extension
    putUint32(file, 0x2C, 0x7FFFFFFF);
    putUint32(file, 0x44, extension);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    fs::resize_file(path, 2'200'000'000);
}

struct HostileCase {
    const char* name;
    // Lays out the case's files; returns the arguments ({name} expanded).
    std::function<std::vector<std::string>(const Scratch&)> prepare;
    int exitCode;
    std::string standardError;
    std::string standardOutput;
    std::optional<std::string> output = {};  // what {out} holds; nullopt: no {out}
    std::vector<std::pair<std::string, std::string>> filesAfter = {};  // untouched inputs
    bool removesFullOutput = false;  // a cut output on the tmpfs is removed
    bool asNobody = false;           // run as an ordinary user when started as root
};

void PrintTo(const HostileCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<std::string> withRtf(const Scratch& scratch, const std::string& name,
                                 std::vector<std::string> arguments)
{
    writeFile(scratch / name, kRtfDocument);
    return arguments;
}

std::vector<std::string> largeInput(const Scratch& scratch, const std::string& name,
                                    const std::string& head, const std::string& paragraph)
{
    std::string bytes = head;
    while (bytes.size() < 4'000'000)
        bytes += paragraph;
    writeFile(scratch / name, bytes);
    return {"{" + name + "}", "{full}"};
}

const std::string kNoSpace = " : cannot write: No space left on device\n";

const HostileCase kCases[] = {
    {"outputIsTheInput", [](const Scratch& s) { return withRtf(s, "a.rtf", {"{a.rtf}", "{a.rtf}"}); },
     255, "{a.rtf} : is the input file; left untouched\n", "", std::nullopt,
     {{"a.rtf", kRtfDocument}}},
    {"outputIsASymbolicLinkToTheInput",
     [](const Scratch& s) {
         fs::create_symlink(s / "a.rtf", s / "link.rtf");
         return withRtf(s, "a.rtf", {"{a.rtf}", "{link.rtf}"});
     },
     255, "{link.rtf} : is the input file; left untouched\n", "", std::nullopt,
     {{"a.rtf", kRtfDocument}}},
    {"outputIsAHardLinkToTheInput",
     [](const Scratch& s) {
         auto arguments = withRtf(s, "a.rtf", {"{a.rtf}", "{hard.rtf}"});
         fs::create_hard_link(s / "a.rtf", s / "hard.rtf");
         return arguments;
     },
     255, "{hard.rtf} : is the input file; left untouched\n", "", std::nullopt,
     {{"a.rtf", kRtfDocument}}},
    {"fullFileSystemWithText",
     [](const Scratch& s) { return largeInput(s, "big.txt", "", "a line of plain text\r\n"); },
     255, "{big.txt} : cannot initialize plugin\n{full}" + kNoSpace, "", std::nullopt, {}, true},
    {"fullFileSystemWithRtf",
     [](const Scratch& s) { return largeInput(s, "big.rtf", "{\\rtf1\\ansi ", "A paragraph\\par "); },
     255, "{full}" + kNoSpace, "", std::nullopt, {}, true},
    {"fullFileSystemWithHtml",
     [](const Scratch& s) { return largeInput(s, "big.htm", "", "<p>A paragraph</p>"); },
     255, "{big.htm} : cannot initialize plugin\n{full}" + kNoSpace, "", std::nullopt, {}, true},
    {"pipeAsInput",
     [](const Scratch& s) {
         mkfifo((s / "pipe.txt").c_str(), 0600);
         return std::vector<std::string>{"{pipe.txt}", "{out}"};
     },
     0, "{pipe.txt} : cannot read: not a regular file\n", "", ""},
    {"deviceAsInput",
     [](const Scratch&) { return std::vector<std::string>{"/dev/zero", "{out}"}; }, 0,
     "/dev/zero : cannot read: not a regular file\n", "", ""},
    {"standardOutputAsOutput",
     [](const Scratch& s) { return withRtf(s, "a.rtf", {"{a.rtf}", "/dev/stdout"}); }, 0, "",
     "Hello \nWorld \n", std::nullopt},
    {"standardOutputAsOutputWithProperties",
     [](const Scratch& s) {
         writeFile(s / "info.rtf", kRtfWithInfo);
         return std::vector<std::string>{"-m", "{info.rtf}", "/dev/stdout"};
     },
     0, "", "title: Report\nauthor: Ann\n" + kRtfWithInfo, std::nullopt},
    {"forgedDepotInPresentation",
     [](const Scratch& s) {
         using namespace flatdoc::testing;
         writeHostileDepot(s / "hostile.ppt",
                           makePresentation(makeContainer(makeTextCharsAtom("Hostile depot"))));
         return std::vector<std::string>{"{hostile.ppt}", "{out}"};
     },
     0, "", "", "Hostile depot \n"},
    {"forgedDepotInWordDocument",
     [](const Scratch& s) {
         using namespace flatdoc::testing;
         writeHostileDepot(s / "hostile.doc", makeWordDocument(bytesOf("Hostile depot\r")));
         return std::vector<std::string>{"{hostile.doc}", "{out}"};
     },
     0, "", "", "Hostile depot\n"},
    {"unreadableInput",
     [](const Scratch& s) {
         writeFile(s / "secret.txt", "private");
         fs::permissions(s / "secret.txt", fs::perms::none);
         fs::permissions(s.folder(), fs::perms::all);
         return std::vector<std::string>{"{secret.txt}", "{out}"};
     },
     0, "{secret.txt} : cannot read: Permission denied\n", "", "", {}, false, true},
};

class FlatdocUnderHostileConditions : public testing::TestWithParam<HostileCase> {};

TEST_P(FlatdocUnderHostileConditions, LosesNothingAndSaysWhy)
{
    const HostileCase& c = GetParam();
    Scratch scratch(c.name);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.prepare(scratch))
        arguments.push_back(scratch.expand(argument));
    ProcessOptions options;
    options.timeout = std::chrono::seconds(30);
    if (c.asNobody && geteuid() == 0) {
        // The build may lie below a folder that other users cannot enter (a home folder of
        // mode 0700): that user runs a copy in the scratch folder.
        options.userId = kNobody;
        options.program = (scratch / "flatdoc").string();
        fs::copy_file(FLATDOC_BINARY, options.program);
        ProcessOptions probe = options;
        probe.timeout = std::chrono::seconds(10);
        if (runFlatdocProcess({"--help"}, scratch.folder(), probe).exitCode != 0)
            GTEST_SKIP() << "user " << kNobody << " cannot run flatdoc in " << scratch.folder();
    }

    auto result = runFlatdocProcess(arguments, scratch.folder(), options);

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardError, scratch.expand(c.standardError));
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    if (c.output) {
        EXPECT_EQ(readFile(scratch / "out"), *c.output);
    } else {
        EXPECT_FALSE(fs::exists(scratch / "out"));
    }
    for (const auto& [name, bytes] : c.filesAfter)
        EXPECT_EQ(readFile(scratch / name), bytes) << name;
    if (c.removesFullOutput && scratch.fullIsTmpfs()) {
        EXPECT_FALSE(fs::exists(scratch.expand("{full}")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatdocUnderHostileConditions, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
