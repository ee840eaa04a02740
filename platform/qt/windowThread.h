#pragma once
// Calls from other threads to the window thread, which alone touches widgets. Never send while
// holding a lock: the window thread may be waiting for the same lock.

#include <functional>

namespace lumera::platform::qt {

// Queues the call for the window thread and returns at once; false when there is no window
// thread to take it.
bool postToWindowThread(std::function<void()> call);
// Runs the call on the window thread and waits for it (at once when already there). False when
// the call did not run because the window thread is gone: its application ended before it got
// to the call, or there is none.
bool sendToWindowThread(const std::function<void()>& call);
bool isWindowThread();

}  // namespace lumera::platform::qt
