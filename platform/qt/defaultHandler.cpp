/*
 * Starts a handler process on a detached thread, polls it until it ends or its time is up, and
 * posts the verdict to the window thread. How the process is started is left to the function
 * passed in.
 */
#include "platform/qt/defaultHandler.h"

#include "platform/TextConversion.h"
#include "platform/platformConstants.h"
#include "platform/qt/windowThread.h"

#include <thread>

namespace lumera::platform::qt {

HandlerStarter hostHandler(std::string program)
{
    return [program = std::move(program)](const std::u16string& target) {
        return platform::startHostProgram({program, platform::wideToUtf8(target)});
    };
}

void runDefaultHandler(HandlerStarter start, std::u16string target, platform::Clock& clock,
                       std::function<void(bool opened)> reported)
{
    // The clock is captured by reference and nobody joins the thread, so the clock must outlive
    // the wait.
    std::thread([start = std::move(start), target = std::move(target), &clock,
                 reported = std::move(reported)] {
        bool opened = false;
        if (std::unique_ptr<platform::Process> handler = start(target)) {
            const std::uint32_t began = clock.tickCount();
            for (;;) {
                // The status is read before the time is checked, so a handler that ended during
                // the last pause is judged by its status and not by the timeout. With pauses of 25
                // ms, 5000 ms allow about 200 looks.
                const std::optional<std::uint32_t> status = handler->exitStatus();
                if (status != platform::kStillActive) {
                    opened = status == 0u;
                    break;
                }
                if (clock.tickCount() - began >= kHandlerPatienceMs) {
                    opened = true;
                    break;
                }
                clock.pause(kHandlerPollMs);
            }
        }
        if (reported) {
            postToWindowThread([reported, opened] { reported(opened); });
        }
    }).detach();
}

}  // namespace lumera::platform::qt
