#pragma once
// The desktop's default handler for a document or an address, run as a process whose exit
// status tells whether it opened it. The wait is on a thread of its own, never the window's.

#include "platform/Clock.h"
#include "platform/Processes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumera::platform::qt {

// How long a handler may run before it counts as having opened the address (one that starts a
// browser in the foreground stays until the user closes it), and how often it is looked at.
inline constexpr std::uint32_t kHandlerPatienceMs = 5000;
inline constexpr std::uint32_t kHandlerPollMs = 25;

using HandlerStarter = std::function<std::unique_ptr<platform::Process>(const std::u16string& target)>;

// A starter of a host program with the target as its one argument (xdg-open on a desktop).
HandlerStarter hostHandler(std::string program);

// Starts the handler and waits for it on another thread, on `clock`; `reported` then runs on
// the window thread with true when the handler ended with status 0 or is still running after
// kHandlerPatienceMs, false when it could not start or ended with another status.
void runDefaultHandler(HandlerStarter start, std::u16string target, platform::Clock& clock,
                       std::function<void(bool opened)> reported);

}  // namespace lumera::platform::qt
