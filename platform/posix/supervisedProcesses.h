#pragma once
// The converters that the program supervises: each leads a process group of its own, so that
// ending one ends what it started, and all of them end with the program.

namespace lumera::platform::posix {

// Kills the process group of every supervised child that still runs (when the program ends).
void killSupervisedGroups() noexcept;

}  // namespace lumera::platform::posix
