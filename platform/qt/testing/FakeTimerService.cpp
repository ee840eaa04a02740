/*
 * Holds timers by window and number on a virtual clock that moves only in advance(). Each round
 * there picks the earliest due timer, sets the clock to its moment and sends its message, so a
 * handler sees that time and may start or stop timers.
 */
#include "platform/qt/testing/FakeTimerService.h"

#include "platform/qt/Window.h"

namespace lumera::platform::qt {

bool FakeTimerService::startTimer(Window& window, int id, unsigned milliseconds)
{
    // With an interval of 0 a timer would stay due at the same moment and advance() would never
    // end.
    const std::uint64_t interval = milliseconds == 0 ? 1 : milliseconds;
    armed_[{&window, id}] = {interval, now_ + interval};
    return true;
}

bool FakeTimerService::stopTimer(Window& window, int id)
{
    return armed_.erase({&window, id}) != 0;
}

void FakeTimerService::forgetWindow(Window& window)
{
    for (auto it = armed_.begin(); it != armed_.end();) {
        it = it->first.first == &window ? armed_.erase(it) : std::next(it);
    }
}

bool FakeTimerService::isArmed(Window& window, int id) const
{
    return armed_.count({&window, id}) != 0;
}

void FakeTimerService::advance(std::uint64_t milliseconds)
{
    const std::uint64_t end = now_ + milliseconds;
    for (;;) {
        auto next = armed_.end();
        for (auto it = armed_.begin(); it != armed_.end(); ++it) {
            // On equal times the first in map order wins, so within one window the lower number
            // fires first.
            if (it->second.due <= end && (next == armed_.end() || it->second.due < next->second.due)) {
                next = it;
            }
        }
        if (next == armed_.end()) {
            break;
        }
        now_ = next->second.due;
        // A periodic timer is due again one interval later, unless the handler re-arms it.
        next->second.due = now_ + next->second.interval;
        // Copied before the message is sent, since its handler may stop the timer and so erase
        // this entry.
        Window* window = next->first.first;
        const int id = next->first.second;
        ticks.push_back({id, now_});
        window->sendMessage({MessageKind::Timer, id});
    }
    // The clock ends at the full span, not at the last tick: a 10 ms timer started at 0 fires at
    // 10 and 20 in advance(25), and is next due at 30.
    now_ = end;
}

}  // namespace lumera::platform::qt
