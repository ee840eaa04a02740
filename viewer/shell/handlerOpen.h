#pragma once
// Opening a document or an address with the desktop's handler for a command of a window: how
// the handler's answer reaches the user is decided here, for every command that opens one.

#include "platform/qt/Window.h"

#include <functional>
#include <string>

namespace lumera::shell {

// Asks the desktop's handler to open `target`. When the handler reports failure, which comes
// later on the window thread, `failed` runs with `owner` if that window still exists; a fault
// in the asking counts as a failure at once. `where` names the command in fault reports.
void openReportingFailure(platform::qt::Window& owner, const std::u16string& target, const char* where,
                          std::function<void(platform::qt::Window& owner)> failed);

}  // namespace lumera::shell
