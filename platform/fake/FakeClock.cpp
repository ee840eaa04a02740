#include "platform/fake/FakeClock.h"

#include <chrono>
#include <iterator>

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
    const auto waiting = deadlines_.insert(deadline);
    changed_.notify_all();
    changed_.wait(lock, [&] { return elapsed_ >= deadline; });
    deadlines_.erase(waiting);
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
    return changed_.wait_for(lock, kArrivalTimeout, [&] { return pausedLocked() >= count; });
}

std::size_t FakeClock::pausedThreads()
{
    const std::scoped_lock lock(mutex_);
    return pausedLocked();
}

std::size_t FakeClock::pausedLocked() const
{
    // A pause whose end has come no longer counts, even before its thread has woken up.
    return static_cast<std::size_t>(
        std::distance(deadlines_.upper_bound(elapsed_), deadlines_.end()));
}

std::size_t FakeClock::pausesBegun()
{
    const std::scoped_lock lock(mutex_);
    return begun_;
}

}  // namespace lumera::platform
