/*
 * Reads Linux's coarse monotonic clock as whole milliseconds: 2 s and 350,000,000 ns give 2350.
 */
#include "converter/document/flushSchedule.h"

#include <time.h>

namespace flatdoc {

std::int64_t coarseMonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace flatdoc
