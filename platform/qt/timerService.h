#pragma once
// Timers by identifier on a window. The window layer arms them through this interface so that
// tests can run a window's timers on virtual time.

namespace lumera::platform::qt {

class Window;

class TimerService {
public:
    virtual ~TimerService() = default;
    // Arms (or re-arms) timer `id` of `window` to fire every `milliseconds`.
    virtual bool startTimer(Window& window, int id, unsigned milliseconds) = 0;
    virtual bool stopTimer(Window& window, int id) = 0;
    // Forgets every timer of a window that is being destroyed.
    virtual void forgetWindow(Window& window) = 0;
};

TimerService& timerService();
// Installs another timer service (nullptr goes back to Qt timers). The caller keeps ownership.
void setTimerService(TimerService* service);

}  // namespace lumera::platform::qt
