#pragma once
// The program's debug output through the Qt logging category "lumera": debug lines are off
// unless the user turns them on (QT_LOGGING_RULES="lumera.debug=true"); warnings always show.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lumeraLog)

namespace lumera::platform::qt {

// Makes the category the program's debug output (platform::debugOutput()).
void routeDebugOutputToCategory();

}  // namespace lumera::platform::qt
