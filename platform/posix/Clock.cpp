// The real clock: a monotonic millisecond counter cut to 32 bits, and real sleeps.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace lumera::platform {
namespace {

class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        return static_cast<std::uint32_t>(milliseconds);
    }

    void pause(std::uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace lumera::platform
