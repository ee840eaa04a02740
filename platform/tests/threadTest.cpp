/*
 * Runs real host threads and checks the status their handles report while running, after a return
 * and after an exception. Promises hold the bodies back, so the order of events does not depend on
 * timing.
 */
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/Threads.h"
#include "platform/platformConstants.h"

namespace lumera::platform {
namespace {

// After ten seconds this returns kStillActive, which fails the caller's comparison instead of
// hanging.
std::uint32_t waitForThreadEnd(Thread& thread)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread.exitStatus() == kStillActive && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    return thread.exitStatus();
}

TEST(Threads, StillActiveUntilBodyReturnsThenItsResult)
{
    std::promise<void> release;
    auto released = release.get_future().share();
    auto thread = createHostThreadStarter()->startThread([released] {
        released.wait();
        return 17u;
    });
    ASSERT_NE(thread, nullptr);
    // Certain to hold, because the body cannot return before release is set.
    EXPECT_EQ(thread->exitStatus(), kStillActive);
    EXPECT_TRUE(thread->setPriority(ThreadPriority::normal));
    release.set_value();
    EXPECT_EQ(waitForThreadEnd(*thread), 17u);
}

TEST(Threads, FaultInBodyEndsTheThreadWithFaultStatus)
{
    auto thread = createHostThreadStarter()->startThread([]() -> std::uint32_t {
        throw std::runtime_error("broken");
    });
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(waitForThreadEnd(*thread), kThreadFaulted);
}

TEST(Threads, ReleasedHandleLeavesTheThreadRunning)
{
    // Shared with the body, so the promise lives as long as either side needs it.
    auto result = std::make_shared<std::promise<std::uint32_t>>();
    auto done = result->get_future();
    std::promise<void> release;
    auto released = release.get_future().share();
    auto thread = createHostThreadStarter()->startThread([released, result] {
        released.wait();
        result->set_value(5);
        return 0u;
    });
    // The handle goes while the body is still waiting, so the result can only come from a thread
    // that outlived it.
    thread.reset();
    release.set_value();
    EXPECT_EQ(done.get(), 5u);
}

}  // namespace
}  // namespace lumera::platform
