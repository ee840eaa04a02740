/*
 * Checks how a starting program decides whether another instance already runs, and that the
 * context menu extension gets called. Before each test the fixture fills the shared program state
 * with a fresh device root, a recording clock and a product name, and afterwards it clears what it
 * set. A test plays the running instance by holding the named event and, where needed, serving a
 * window on the same root, then calls findAnotherInstance and inspects its result, the kept event
 * and the recorded pauses.
 */
#include "viewer/locale/UiStrings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/startupSteps.h"

#include "platform/Clock.h"
#include "platform/InstanceChannel.h"
#include "platform/NamedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumera::shell {
namespace {

namespace fs = std::filesystem;

// A clock whose pauses return at once and are recorded.
class RecordingClock final : public platform::Clock {
public:
    std::uint32_t tickCount() override { return 0; }
    void pause(std::uint32_t milliseconds) override { pauses.push_back(milliseconds); }
    std::vector<std::uint32_t> pauses;
};

class ProductName final : public locale::StringTable {
public:
    // Answers every id alike; the running-instance test must serve its window under this same
    // title.
    std::optional<std::u16string> loadString(int) const override { return u"Lumera"; }
};

class SingleInstanceTest : public testing::Test {
protected:
    // Declared before current_, which is built from it and is therefore destroyed first.
    Program built_;
    CurrentProgram current_{built_};

    void SetUp() override
    {
        // Counts across all tests in the process, while the pid separates parallel runs: the
        // second fixture in process 4711 gets lumera-si-4711-2.
        static int devices = 0;
        root_ = fs::temp_directory_path() /
                ("lumera-si-" + std::to_string(::getpid()) + "-" + std::to_string(++devices));
        fs::create_directories(root_ / "Program Files");
        Program& state = program();
        state.deviceRoot.emplace(root_);
        state.clock = &clock_;
        locale::uiStrings().loadProductNameSlot(ProductName());
    }
    void TearDown() override
    {
        Program& state = program();
        // The event was created on the device root, so it is released before the root is reset and
        // its directory deleted.
        state.instanceServer.reset();
        state.instanceEvent.reset();
        state.clock = nullptr;
        state.deviceRoot.reset();
        fs::remove_all(root_);
    }
    // The first instance's event, held as a running instance holds it.
    std::unique_ptr<platform::NamedEvent> holdEvent()
    {
        return platform::createNamedEvent(*program().deviceRoot, kInstanceEventName);
    }
    fs::path root_;
    RecordingClock clock_;
};

TEST_F(SingleInstanceTest, FirstInstanceGoesOnAndKeepsTheEvent)
{
    EXPECT_FALSE(findAnotherInstance());
    ASSERT_NE(program().instanceEvent, nullptr);
    EXPECT_TRUE(clock_.pauses.empty());
    // A later start sees the event taken.
    auto later = holdEvent();
    // Creating a taken name still yields an object; only alreadyExisted tells the two cases apart.
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->alreadyExisted());
}

TEST_F(SingleInstanceTest, EventWithoutAWindowLetsThisInstanceRunAfterTwoAttempts)
{
    auto first = holdEvent();
    EXPECT_FALSE(findAnotherInstance());
    // Two attempts give one pause, between them; none follows the last.
    EXPECT_EQ(clock_.pauses, std::vector<std::uint32_t>{250});
    EXPECT_NE(program().instanceEvent, nullptr);
}

TEST_F(SingleInstanceTest, RunningInstanceIsBroughtForwardAndThisOneEnds)
{
    auto first = holdEvent();
    // Atomic because the callback may run on another thread, which is also why the loop below
    // polls for up to about 500 × 2 ms, one second.
    std::atomic<int> requests = 0;
    auto server = platform::serveInstanceWindow(*program().deviceRoot, kMainWindowClass, u"Lumera",
                                                [&requests] { ++requests; });
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(findAnotherInstance());
    EXPECT_EQ(program().instanceEvent, nullptr);
    EXPECT_TRUE(clock_.pauses.empty());
    for (int i = 0; i < 500 && requests == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, WindowOfAnotherTitleIsNotTheProgram)
{
    auto first = holdEvent();
    // The window class matches and only the title differs, so the search pauses once, as if no
    // window existed.
    auto server = platform::serveInstanceWindow(*program().deviceRoot, kMainWindowClass, u"Other",
                                                [] {});
    EXPECT_FALSE(findAnotherInstance());
    EXPECT_EQ(clock_.pauses.size(), 1u);
}

TEST_F(SingleInstanceTest, ContextMenuExtensionIsLoadedAndCalled)
{
    ::unsetenv("LUMERA_TEST_EXTENSION_REGISTERED");
    // The variable was cleared just before, so a leftover value cannot satisfy the check below.
    registerContextMenuExtension();
    const char* registered = std::getenv("LUMERA_TEST_EXTENSION_REGISTERED");
    ASSERT_NE(registered, nullptr);
    EXPECT_STREQ(registered, "1");
}

}  // namespace
}  // namespace lumera::shell
