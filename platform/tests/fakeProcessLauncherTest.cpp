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
