/*
 * Defines the library-wide atomics, which start at zero on each load.
 */
#include "shellext/libraryCounts.h"

namespace lumera::shellext {

std::atomic<std::int32_t> liveObjectCount{0};
std::atomic<std::uint32_t> menuCommandId{0};

}  // namespace lumera::shellext
