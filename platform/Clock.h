#pragma once
// The one clock of the program: the 32-bit millisecond tick counter and pauses. Tests replace
// it with a clock they advance, so background threads run on virtual time.

#include <cstdint>

namespace lumera::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps after about 49.7 days.
    virtual std::uint32_t tickCount() = 0;
    // Blocks the calling thread for the given milliseconds of this clock.
    virtual void pause(std::uint32_t milliseconds) = 0;
};

// The real clock (monotonic time); lives for the whole process.
Clock& systemClock();

}  // namespace lumera::platform
