#include "FakeClock.h"

#include <chrono>

namespace lumera::platform {
namespace {

// How long a test waits in real time for threads to reach their pause before it gives up.
constexpr auto kArrivalTimeout = std::chrono::seconds(5);

}  // namespace

std::uint32_t FakeClock::tickCount()
{
    const std::scoped_lock lock(mutex_);
    return now_;
}

void FakeClock::pause(std::uint32_t milliseconds)
{
    std::unique_lock lock(mutex_);
    ++begun_;
    if (milliseconds == 0) {
        changed_.notify_all();
        return;
    }
    const std::uint64_t deadline = elapsed_ + milliseconds;
    ++paused_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return elapsed_ >= deadline; });
    --paused_;
    changed_.notify_all();
}

void FakeClock::advance(std::uint32_t milliseconds)
{
    const std::scoped_lock lock(mutex_);
    elapsed_ += milliseconds;
    now_ += milliseconds;  // wraps like the device's counter
    changed_.notify_all();
}

bool FakeClock::waitForPausedThreads(std::size_t count)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kArrivalTimeout, [&] { return paused_ >= count; });
}

std::size_t FakeClock::pausedThreads()
{
    const std::scoped_lock lock(mutex_);
    return paused_;
}

std::size_t FakeClock::pausesBegun()
{
    const std::scoped_lock lock(mutex_);
    return begun_;
}

}  // namespace lumera::platform
