// One instance per device: the named event, the window search and the instance endpoint.
#include "viewer/shell/startupSteps.h"

#include "viewer/locale/UiStrings.h"
#include "platform/qt/Window.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "platform/qt/windowThread.h"

namespace lumera::shell {

namespace {
const std::u16string& mainWindowTitle()
{
    return locale::uiStrings().text(locale::kProductNameString);
}
}  // namespace

bool findAnotherInstance()
{
    Program& state = program();
    if (!state.deviceRoot) {
        return true;
    }
    state.instanceEvent = platform::createNamedEvent(*state.deviceRoot, kInstanceEventName);
    if (state.instanceEvent == nullptr) {
        return true;
    }
    if (!state.instanceEvent->alreadyExisted()) {
        return false;
    }
    for (int attempt = 0; attempt < kInstanceSearchAttempts; ++attempt) {
        if (attempt > 0 && state.clock != nullptr) {
            state.clock->pause(kInstanceSearchPauseMs);
        }
        auto window = platform::findInstanceWindow(*state.deviceRoot, kMainWindowClass, mainWindowTitle());
        if (window != nullptr) {
            window->bringToForeground();
            state.instanceEvent.reset();
            return true;
        }
    }
    // The event's holder shows no window: this instance runs as well.
    return false;
}

void serveInstanceWindow()
{
    Program& state = program();
    if (!state.deviceRoot) {
        return;
    }
    // The request arrives on the endpoint's own thread; the window thread does the work.
    state.instanceServer = platform::serveInstanceWindow(
        *state.deviceRoot, kMainWindowClass, mainWindowTitle(), [] {
            platform::qt::postToWindowThread([] {
                if (platform::qt::Window* window = program().mainWindow) {
                    window->bringToForeground();
                }
            });
        });
}

}  // namespace lumera::shell
