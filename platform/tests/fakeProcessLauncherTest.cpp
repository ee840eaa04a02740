#include <gtest/gtest.h>

#include "FakeProcessLauncher.h"
#include "platformConstants.h"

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

}  // namespace
}  // namespace lumera::platform

#include "FakeThreadStarter.h"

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

}  // namespace
}  // namespace lumera::platform
