#pragma once
// Delivers the platform's change notifications to a window as FileChange messages on the
// window thread. The window's procedure hands each record back with releaseFileChange; a
// record for a window that no longer exists is released here.

#include "platform/ChangeNotifications.h"

namespace lumera::platform::qt {

class Window;

platform::FileChangeSink fileChangeSinkFor(Window& window);

}  // namespace lumera::platform::qt
