#include <gtest/gtest.h>

#include "Processes.h"
#include "TempDevice.h"
#include "platformConstants.h"
#include "processTestSupport.h"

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

}  // namespace
}  // namespace lumera::platform
