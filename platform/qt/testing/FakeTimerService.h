#pragma once
// Timers on virtual time: a test advances the time and due timers fire as they would.
// Installs itself for its lifetime.

#include "platform/qt/timerService.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace lumera::platform::qt {

class FakeTimerService final : public TimerService {
public:
    FakeTimerService() { setTimerService(this); }
    ~FakeTimerService() override { setTimerService(nullptr); }
    FakeTimerService(const FakeTimerService&) = delete;
    FakeTimerService& operator=(const FakeTimerService&) = delete;

    bool startTimer(Window& window, int id, unsigned milliseconds) override;
    bool stopTimer(Window& window, int id) override;
    void forgetWindow(Window& window) override;

    // Moves virtual time forward, firing each due timer at its moment, in time order.
    void advance(std::uint64_t milliseconds);
    std::uint64_t now() const { return now_; }
    bool isArmed(Window& window, int id) const;

    struct Tick {
        int id;
        std::uint64_t at;
    };
    // Every timer message delivered so far.
    std::vector<Tick> ticks;

private:
    struct Armed {
        std::uint64_t interval;
        std::uint64_t due;
    };
    std::map<std::pair<Window*, int>, Armed> armed_;
    std::uint64_t now_ = 0;
};

}  // namespace lumera::platform::qt
