/*
 * Turns a caught fault into one debug line; without an exception object the line holds only the
 * place name.
 */
#include "viewer/shell/guard.h"

#include "platform/DebugOutput.h"

#include <string>

namespace lumera::shell {

void reportCaughtFault(std::string_view where, const std::exception* fault)
{
    std::string line = "fault caught in " + std::string(where);
    if (fault != nullptr) {
        line += ": ";
        line += fault->what();
    }
    platform::writeDebugLine(line);
}

}  // namespace lumera::shell
