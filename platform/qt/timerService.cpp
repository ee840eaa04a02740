/*
 * Keeps one QTimer per window and identifier and turns its timeouts into Timer messages to that
 * window. Callers get the service from timerService(), which hands out an installed replacement if
 * there is one and the Qt-backed one otherwise. Arming creates the timer or restarts it, stopping
 * leaves it in the map for reuse, and forgetWindow has to run while the Window still exists, since
 * the timeout handler keeps a plain pointer to it.
 */
#include "platform/qt/timerService.h"

#include "platform/qt/Window.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <utility>

namespace lumera::platform::qt {

namespace {
// Qt timers, one per window and identifier, owned by the window's widget.
class QtTimerService final : public TimerService {
public:
    bool startTimer(Window& window, int id, unsigned milliseconds) override
    {
        if (window.widget() == nullptr) {
            return false;
        }
        // A null entry means a new key or a timer that was deleted along with its widget; both get
        // a fresh QTimer.
        QPointer<QTimer>& timer = timers_[{&window, id}];
        if (timer.isNull()) {
            timer = new QTimer(window.widget());
            // The program counts on its timers to the millisecond (a coarse one may fire 5 % late).
            timer->setTimerType(Qt::PreciseTimer);
            Window* target = &window;
            QObject::connect(timer.data(), &QTimer::timeout, [target, id] {
                target->sendMessage({MessageKind::Timer, id});
            });
        }
        // Restarts a running timer with the new interval. The connection is made at creation
        // alone, so re-arming doesn't double the messages.
        timer->start(static_cast<int>(milliseconds));
        return true;
    }

    bool stopTimer(Window& window, int id) override
    {
        const auto found = timers_.find({&window, id});
        if (found == timers_.end() || found->second.isNull()) {
            return false;
        }
        found->second->stop();
        return true;
    }

    void forgetWindow(Window& window) override
    {
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->first.first == &window) {
                if (!it->second.isNull()) {
                    it->second->stop();
                    // The QTimer lives on until control is back in the event loop, which matters
                    // when the call comes from its own timeout.
                    it->second->deleteLater();
                }
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    std::map<std::pair<Window*, int>, QPointer<QTimer>> timers_;
};

TimerService* installedService = nullptr;
}  // namespace

TimerService& timerService()
{
    static QtTimerService qtTimers;
    return installedService != nullptr ? *installedService : qtTimers;
}

void setTimerService(TimerService* service)
{
    installedService = service;
}

}  // namespace lumera::platform::qt
