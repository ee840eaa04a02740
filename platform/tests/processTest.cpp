#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/DiagnosticLines.h"
#include "platform/ProcessExit.h"
#include "platform/Processes.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/tests/TempDevice.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;
using testing::kHelperDevicePath;

class ProcessTest : public ::testing::Test {
protected:
    ProcessTest() { device_.installHelper(); }
    TempDevice device_;
    std::unique_ptr<ProcessLauncher> launcher_ = createHostProcessLauncher(device_.root());
};

TEST_F(ProcessTest, ReportsStillActiveThenExitCode)
{
    auto process = launcher_->startProcess(kHelperDevicePath, u"wait-for \"\\go\" 42");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->exitStatus(), kStillActive);
    EXPECT_EQ(process->exitStatus(), kStillActive);
    device_.writeFile("go", "");
    EXPECT_EQ(testing::waitForExit(*process), 42u);
    EXPECT_EQ(process->exitStatus(), 42u);  // stays readable after the end
    EXPECT_FALSE(process->terminate(7));
}

TEST_F(ProcessTest, TerminateRecordsTheGivenExitCode)
{
    auto process = launcher_->startProcess(kHelperDevicePath, u"wait-for \"\\never\" 0");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->exitStatus(), kStillActive);
    EXPECT_TRUE(process->terminate(static_cast<std::uint32_t>(-1)));
    EXPECT_EQ(process->exitStatus(), 0xFFFFFFFFu);
}

TEST_F(ProcessTest, MissingOrRefusedProgramIsNotStarted)
{
    EXPECT_EQ(launcher_->startProcess(u"\\Program Files\\Lumera\\flatdoc.exe", u"\"a\" \"b\""), nullptr);
    EXPECT_EQ(launcher_->startProcess(u"\\..\\helper.exe", u""), nullptr);
    EXPECT_EQ(launcher_->startProcess(u"\\My Documents", u""), nullptr);
}

TEST_F(ProcessTest, ProgramOrArgumentThroughALinkOutOfTheRootIsRefused)
{
    const TempDevice outside;
    outside.installHelper();
    std::filesystem::create_directory_symlink(outside.host() / "Program Files",
                                              device_.host() / "My Documents" / "link");
    EXPECT_EQ(launcher_->startProcess(u"\\My Documents\\link\\Lumera\\helper.exe", u""), nullptr);
    auto child = launcher_->startProcess(kHelperDevicePath, u"echo-args \"\\My Documents\\link\\out.txt\" x");
    EXPECT_EQ(child, nullptr);
    EXPECT_FALSE(std::filesystem::exists(outside.host() / "Program Files" / "out.txt"));
}

// An output the child is still to make has a host path too, in a folder that is missing as well.
TEST_F(ProcessTest, PathsOfItemsStillToBeMadeReachTheChild)
{
    auto child = launcher_->startProcess(
        kHelperDevicePath, u"echo-args \"\\out.txt\" \"\\My Documents\\new.txt\" \"\\Missing\\x.txt\"");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(testing::waitForExit(*child), 0u);
    EXPECT_EQ(device_.readFile("out.txt"), (device_.host() / "My Documents" / "new.txt").native() + "\n" +
                                               (device_.host() / "Missing" / "x.txt").native() + "\n");
}

// Each refusal of the host's spawn names the program and the reason, on one warning line that
// shows whether or not debug output is on.
TEST_F(ProcessTest, FailedSpawnWritesOneWarningLine)
{
    device_.writeFile("Program Files/Lumera/flatdoc.exe", "not a program");
    ::chmod((device_.host() / "Program Files" / "Lumera" / "flatdoc.exe").c_str(), 0644);
    const RecordingDebugOutput debug;
    EXPECT_EQ(launcher_->startProcess(u"\\Program Files\\Lumera\\flatdoc.exe", u"\"a\" \"b\""), nullptr);
    const std::string line = wideToUtf8(debug.warnings());
    EXPECT_NE(line.find("Program Files/Lumera/flatdoc.exe"), std::string::npos) << line;
    EXPECT_NE(line.find(std::strerror(EACCES)), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_TRUE(debug.text().empty());
}

// Keeps what is written to this process's standard error (descriptor 2) for its lifetime.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(const std::filesystem::path& file)
        : file_(file), saved_(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string text()
    {
        restore();
        std::ifstream input(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::filesystem::path file_;
    int saved_;
};

// A converter's diagnostics reach the debug output line by line, not the terminal that started
// this program; a child that floods its standard error is read as it writes, so it ends.
TEST_F(ProcessTest, TheChildsStandardErrorGoesToTheDebugOutput)
{
    const RecordingDebugOutput debug;
    StandardErrorCapture terminal(device_.host() / "terminal.txt");
    constexpr std::size_t kFloodBytes = 4 * 1024 * 1024;
    auto process = launcher_->startProcess(
        kHelperDevicePath,
        u"complain 3 " + utf8ToWide(std::to_string(kFloodBytes)) + u" \"cannot initialize plugin\" \"A Title\"");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(testing::waitForExit(*process), 3u);
    EXPECT_EQ(terminal.text().size(), 0u) << "bytes of it reached the terminal";
    EXPECT_EQ(process->lastDiagnosticLine(), u"A Title");
    const std::u16string cut(kLongestDiagnosticLine, u'x');
    EXPECT_EQ(debug.text(), u"helper.exe: " + cut + u"\nhelper.exe: cannot initialize plugin\nhelper.exe: A Title\n");
    EXPECT_EQ(debug.warnings(), u"");
}

// terminate() kills without waiting: the status reads the given code at once and the ended
// child is collected afterwards.
TEST_F(ProcessTest, TerminatedChildIsCollectedLater)
{
    auto process = launcher_->startProcess(kHelperDevicePath, u"wait-for \"\\never\" 0");
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->terminate(5));
    EXPECT_EQ(process->exitStatus(), 5u);
    EXPECT_FALSE(process->terminate(6));
    EXPECT_EQ(process->exitStatus(), 5u);
}

std::size_t threadCount()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

// Children of this process, running or ended but not yet collected.
int childrenOfThisProcess()
{
    int children = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        children += parent == ::getpid();
    }
    return children;
}

// Releasing a running child's handle starts no thread of its own (a destructor that must
// not fail); the children are still collected once they end.
TEST_F(ProcessTest, ReleasedRunningChildrenAreCollectedWithoutAThreadEach)
{
    launcher_->startProcess(kHelperDevicePath, u"exit 0").reset();
    const std::size_t threadsBefore = threadCount();
    for (int index = 0; index < 8; ++index) {
        auto child = launcher_->startProcess(kHelperDevicePath, u"wait-for \"\\go\" 0");
        ASSERT_NE(child, nullptr);
    }
    EXPECT_LE(threadCount(), threadsBefore + 1);
    device_.writeFile("go", "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waiting for every child to be gone, not only for no zombie: a child still running is
    // no zombie yet, and one that ends after the look would be missed.
    while (childrenOfThisProcess() > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(childrenOfThisProcess(), 0);
}

TEST_F(ProcessTest, ReleasingAHandleLeavesTheChildRunning)
{
    auto process = launcher_->startProcess(kHelperDevicePath, u"echo-args \"\\out.txt\" done");
    ASSERT_NE(process, nullptr);
    process.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device_.readFile("out.txt") != "done\n" && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(device_.readFile("out.txt"), "done\n");
}

// A converter that starts a child of its own and hangs: the pids of both, once it has written
// them.
class ProcessGroupTest : public ProcessTest {
protected:
    std::pair<pid_t, pid_t> startedPids()
    {
        const auto file = device_.host() / "pids";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::istringstream pids(device_.readFile("pids"));
        pid_t converter = 0;
        pid_t child = 0;
        pids >> converter >> child;
        return {converter, child};
    }

    // Gone, or a zombie that is no longer running.
    static bool ended(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const auto state = text.rfind(") ");
        return !stat || state == std::string::npos || text[state + 2] == 'Z';
    }

    static bool endsSoon(pid_t pid)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended(pid) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ended(pid);
    }

    static constexpr char16_t kHangs[] = u"spawn-child-and-hang \"\\pids\"";
};

TEST_F(ProcessGroupTest, TerminateEndsWhatTheChildStartedToo)
{
    auto process = launcher_->startProcess(kHelperDevicePath, kHangs);
    ASSERT_NE(process, nullptr);
    const auto [converter, child] = startedPids();
    ASSERT_GT(child, 0);
    EXPECT_EQ(::getpgid(converter), converter);  // a group of its own
    EXPECT_EQ(::getpgid(child), converter);
    EXPECT_TRUE(process->terminate(7));
    EXPECT_TRUE(endsSoon(converter));
    EXPECT_TRUE(endsSoon(child));
}

TEST_F(ProcessGroupTest, TheChildEndsWithTheThreadThatStartedIt)
{
    std::unique_ptr<Process> process;
    std::thread([&] { process = launcher_->startProcess(kHelperDevicePath, kHangs); }).join();
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(testing::waitForExit(*process), 128u + SIGKILL);
}

TEST_F(ProcessGroupTest, EndingTheProgramEndsEveryGroupItStarted)
{
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's device
    EXPECT_EXIT(
        {
            auto process = launcher_->startProcess(kHelperDevicePath, kHangs);
            startedPids();
            endProcessNow(3);
        },
        ::testing::ExitedWithCode(3), "");
    const auto [converter, child] = startedPids();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(endsSoon(converter));
    EXPECT_TRUE(endsSoon(child));
}

}  // namespace
}  // namespace lumera::platform
