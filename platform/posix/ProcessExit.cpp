/*
 * Kills the supervised process groups, then flushes stdio by hand, because _exit skips that flush.
 */
#include "platform/ProcessExit.h"

#include <cstdio>

#include <unistd.h>

#include "platform/posix/supervisedProcesses.h"

namespace lumera::platform {

void endProcessNow(int status)
{
    posix::killSupervisedGroups();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace lumera::platform
