#pragma once
// Polls a real child process for its end: a short real wait, never a fixed sleep.

#include <chrono>
#include <thread>

#include "platform/Processes.h"
#include "platform/platformConstants.h"

namespace lumera::platform::testing {

inline constexpr std::uint32_t kNoExit = 0xDEADu;

inline std::uint32_t waitForExit(Process& process)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        const auto status = process.exitStatus();
        if (!status) {
            return kNoExit;
        }
        if (*status != kStillActive) {
            return *status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return kNoExit;
}

}  // namespace lumera::platform::testing
