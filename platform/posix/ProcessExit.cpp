#include "ProcessExit.h"

#include <cstdio>

#include <unistd.h>

namespace lumera::platform {

void endProcessNow(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace lumera::platform
