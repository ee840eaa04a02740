#include <chrono>
#include <cstring>
#include <future>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fake/FakeProcessLauncher.h"
#include "platform/fake/FakeThreadStarter.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/platformConstants.h"

namespace lumera::platform {
namespace {

TEST(FakeProcessLauncher, RecordsStartsAndPlaysScriptedStatuses)
{
    FakeProcessLauncher launcher;
    auto first = launcher.startProcess(u"\\Program Files\\Lumera\\flatdoc.exe", u"\"\\a.doc\" \"\\a.txt\"");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->exitStatus(), kStillActive);
    launcher.finishLast(0);
    EXPECT_EQ(first->exitStatus(), 0u);
    EXPECT_FALSE(first->terminate(1));

    auto second = launcher.startProcess(u"\\p.exe", u"x");
    EXPECT_TRUE(second->terminate(static_cast<std::uint32_t>(-1)));
    EXPECT_EQ(launcher.lastStart()->terminatedWith, 0xFFFFFFFFu);
    second.reset();
    EXPECT_TRUE(launcher.lastStart()->released);

    launcher.failNextStart();
    EXPECT_EQ(launcher.startProcess(u"\\p.exe", u"y"), nullptr);
    const auto starts = launcher.starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0]->commandLine, u"\"\\a.doc\" \"\\a.txt\"");
    EXPECT_EQ(starts[2]->commandLine, u"y");
}

// The fake's standard error is taken as the host's is: lines to the debug output under the
// program's file name, the last one kept, an unended last line counted once the process ends.
TEST(FakeProcessLauncher, StandardErrorGoesToTheDebugOutput)
{
    const RecordingDebugOutput debug;
    FakeProcessLauncher launcher;
    auto process = launcher.startProcess(u"\\Program Files\\Lumera\\flatdoc.exe", u"x");
    launcher.writeErrorOfLast("cannot initialize plugin\nlast wo");
    EXPECT_EQ(process->lastDiagnosticLine(), u"cannot initialize plugin");
    launcher.writeErrorOfLast("rds");
    launcher.finishLast(1);
    EXPECT_EQ(process->lastDiagnosticLine(), u"last words");
    EXPECT_EQ(debug.text(), u"flatdoc.exe: cannot initialize plugin\nflatdoc.exe: last words\n");
}

}  // namespace
}  // namespace lumera::platform

#include "platform/fake/FakeThreadStarter.h"

namespace lumera::platform {
namespace {

TEST(FakeThreadStarter, KeepsBodiesAndPlaysScriptedStatuses)
{
    FakeThreadStarter starter;
    auto thread = starter.startThread([] { return 3u; });
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->exitStatus(), kStillActive);
    EXPECT_TRUE(thread->setPriority(ThreadPriority::aboveNormal));
    ASSERT_EQ(starter.starts().size(), 1u);
    EXPECT_EQ(starter.starts()[0]->body(), 3u);
    EXPECT_EQ(starter.starts()[0]->priority, ThreadPriority::aboveNormal);
    starter.endAll(0);
    EXPECT_EQ(thread->exitStatus(), 0u);
    starter.failNextStart();
    EXPECT_EQ(starter.startThread([] { return 0u; }), nullptr);
}

// A handle may outlive its launcher (a worker still holds it while a test tears down). The
// launcher lives in storage that is scribbled over once it is gone: the handle must not touch it.
template <typename Launcher, typename Start>
void useHandleAfterItsLauncher(Start start)
{
    alignas(Launcher) std::byte storage[sizeof(Launcher)];
    auto* launcher = new (storage) Launcher;
    auto handle = start(*launcher);
    ASSERT_NE(handle, nullptr);
    launcher->~Launcher();
    std::memset(storage, 0xFF, sizeof storage);
    // Run apart: a handle that locks the scribbled-over mutex hangs or throws.
    auto used = std::make_shared<std::promise<bool>>();
    std::thread([used, handle = std::move(handle)]() mutable {
        try {
            const bool running = handle->exitStatus() == kStillActive;
            handle.reset();
            used->set_value(running);
        } catch (...) {
            used->set_value(false);
        }
    }).detach();
    auto result = used->get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the handle hung";
    EXPECT_TRUE(result.get());
}

TEST(FakeProcessLauncher, HandleOutlivesItsLauncher)
{
    useHandleAfterItsLauncher<FakeProcessLauncher>(
        [](FakeProcessLauncher& launcher) { return launcher.startProcess(u"\\p.exe", u""); });
}

TEST(FakeThreadStarter, HandleOutlivesItsStarter)
{
    useHandleAfterItsLauncher<FakeThreadStarter>(
        [](FakeThreadStarter& starter) { return starter.startThread([] { return 0u; }); });
}

}  // namespace
}  // namespace lumera::platform
