/*
 * Passes a target to the desktop's handler and routes both kinds of failure, a fault while asking
 * and a later negative answer, to the same callback.
 */
#include "viewer/shell/handlerOpen.h"

#include "platform/qt/desktopServices.h"
#include "viewer/shell/guard.h"

#include <QPointer>

namespace lumera::shell {

// By the time the handler answers, the owner may be gone.
void openReportingFailure(platform::qt::Window& owner, const std::u16string& target, const char* where,
                          std::function<void(platform::qt::Window& owner)> failed)
{
    // QPointer turns null once Qt deletes the widget, so a late answer finds no window instead of
    // a dangling pointer.
    QPointer<QWidget> ownerWidget(owner.widget());
    const bool asked = runGuarded(where, [&] {
        platform::qt::desktopServices().openWithDefaultHandler(target, [ownerWidget, where, failed](bool opened) {
            platform::qt::Window* window = platform::qt::Window::fromWidget(ownerWidget.data());
            if (!opened && window != nullptr && !window->isDestroyed()) {
                runGuarded(where, [&] { failed(*window); });
            }
        });
        return true;
    }, false);
    if (!asked) {
        failed(owner);
    }
}

}  // namespace lumera::shell
