#pragma once
// A clock that only moves when a test advances it. Threads that pause on it wait until the
// test has advanced past their deadline.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/Clock.h"

namespace lumera::platform {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t startTick = 0) : now_(startTick) {}

    std::uint32_t tickCount() override;
    // Waits until the clock has been advanced by milliseconds (0 returns at once).
    void pause(std::uint32_t milliseconds) override;

    // Moves the clock and wakes every pause whose end has come.
    void advance(std::uint32_t milliseconds);
    // Blocks (in real time, up to a few seconds) until at least count threads are paused with
    // their end still to come; false when they did not arrive.
    bool waitForPausedThreads(std::size_t count);
    std::size_t pausedThreads();
    // Number of pauses begun so far.
    std::size_t pausesBegun();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t elapsed_ = 0;  // virtual milliseconds since construction, never wraps
    std::uint32_t now_;
    std::size_t pausedLocked() const;

    std::multiset<std::uint64_t> deadlines_;  // of the pauses not yet left
    std::size_t begun_ = 0;
};

}  // namespace lumera::platform
