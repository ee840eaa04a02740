#pragma once
// The cross-process window search. The first instance serves a local socket named after its
// device root, window class and title; a later instance's window search connects to it, and
// "bring to the foreground" is a request over that socket.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace lumera::platform {

class DeviceRoot;

// Serves the endpoint of one top-level window until destroyed. onBringToFront runs on the
// server's own thread: the window layer hands the work to the window thread from there.
class InstanceServer {
public:
    virtual ~InstanceServer() = default;
};

// Removes a stale endpoint (left by a crashed instance) before it listens. Nothing when the
// endpoint cannot be served (for example a live server already answers on it).
std::unique_ptr<InstanceServer> serveInstanceWindow(const DeviceRoot& root,
                                                    std::u16string_view windowClass,
                                                    std::u16string_view title,
                                                    std::function<void()> onBringToFront);

// A window of another instance, found by its class and title.
class InstanceWindow {
public:
    virtual ~InstanceWindow() = default;
    // Asks its owner to bring it and its owned windows to the foreground; true when the owner
    // acknowledged the request.
    virtual bool bringToForeground() = 0;
};

// One search attempt (the caller makes its own retries); nothing when no live instance serves
// a window of that class and title on this device root.
std::unique_ptr<InstanceWindow> findInstanceWindow(const DeviceRoot& root,
                                                   std::u16string_view windowClass,
                                                   std::u16string_view title);

}  // namespace lumera::platform
