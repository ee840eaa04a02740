/*
 * Ties a window to a sink that may run on another thread and passes records on to the window
 * thread.
 */
#include "platform/qt/windowFileChanges.h"

#include "platform/qt/Window.h"
#include "platform/qt/windowThread.h"

#include <QPointer>

namespace lumera::platform::qt {

platform::FileChangeSink fileChangeSinkFor(Window& window)
{
    // The guarded pointer turns null once the widget is deleted, so a late call finds no window.
    QPointer<QWidget> target(window.widget());
    return [target](platform::FileChangeRecord* record) {
        postToWindowThread([target, record] {
            Window* owner = Window::fromWidget(target.data());
            if (owner == nullptr || owner->isDestroyed()) {
                platform::releaseFileChange(record);
                return;
            }
            owner->sendMessage({MessageKind::FileChange, 0, 0, record});
        });
    };
}

}  // namespace lumera::platform::qt
