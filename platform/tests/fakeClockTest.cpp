/*
 * Checks a clock that moves only when a test advances it, using real threads that sleep in pause.
 * A test starts its sleepers, waits until they are counted as paused, advances the clock and joins
 * them. Wrapping of the 32-bit tick counter and a pause of zero are covered too.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fake/FakeClock.h"

namespace lumera::platform {
namespace {

TEST(FakeClock, PauseEndsOnlyWhenTheClockReachesItsEnd)
{
    FakeClock clock(1000);
    std::atomic<bool> resumed{false};
    std::thread sleeper([&] {
        clock.pause(500);
        resumed = true;
    });
    // This wait must come before the advance: a pause that began afterwards would count from the
    // later time, and join would never return.
    ASSERT_TRUE(clock.waitForPausedThreads(1));
    clock.advance(499);
    EXPECT_EQ(clock.pausedThreads(), 1u);
    EXPECT_FALSE(resumed);
    clock.advance(1);
    sleeper.join();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(clock.tickCount(), 1500u);
    EXPECT_EQ(clock.pausesBegun(), 1u);
}

TEST(FakeClock, OneAdvanceWakesEveryPauseThatHasEnded)
{
    FakeClock clock;
    std::thread shortPause([&] { clock.pause(100); });
    std::thread longPause([&] { clock.pause(3000); });
    ASSERT_TRUE(clock.waitForPausedThreads(2));
    clock.advance(1000);
    shortPause.join();
    EXPECT_EQ(clock.pausedThreads(), 1u);
    clock.advance(2000);
    longPause.join();
    EXPECT_EQ(clock.pausedThreads(), 0u);
}

TEST(FakeClock, TickCounterWrapsAndPausesStillEnd)
{
    // The counter starts 0x100 ticks before it wraps, so a pause of 0x200 ends at tick 0x100, a
    // smaller number than its start.
    FakeClock clock(0xFFFFFF00u);
    std::thread sleeper([&] { clock.pause(0x200); });
    ASSERT_TRUE(clock.waitForPausedThreads(1));
    clock.advance(0x200);
    sleeper.join();
    EXPECT_EQ(clock.tickCount(), 0x100u);
    EXPECT_EQ(clock.tickCount() - 0xFFFFFF00u, 0x200u);  // elapsed by unsigned subtraction
}

TEST(FakeClock, ZeroPauseReturnsAtOnce)
{
    FakeClock clock;
    clock.pause(0);
    // A zero pause still counts as begun, though it never waits for an advance.
    EXPECT_EQ(clock.pausesBegun(), 1u);
    EXPECT_EQ(clock.pausedThreads(), 0u);
}

}  // namespace
}  // namespace lumera::platform
