#pragma once
// Collects the children whose handles were released while they still ran, so that none stays a
// zombie. One thread for the whole program, started along with a child (never from a
// destructor) and never stopped: it touches nothing but its own, never destroyed, state.

#include <sys/types.h>

namespace lumera::platform::posix {

// Starts the collecting thread if it does not run yet; false when it cannot be started.
bool startChildReaper();

// Hands a running child over for collection. Never throws; without the thread the child is
// collected when this program ends.
void collectWhenEnded(pid_t pid) noexcept;

}  // namespace lumera::platform::posix
