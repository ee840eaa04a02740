#pragma once
// The signals with which a desktop or a terminal asks a program to end (SIGTERM at log-out,
// SIGINT for Ctrl+C, SIGHUP when the terminal goes): the program ends as its Exit command does.

#include <functional>

namespace lumera::platform {

// From now on the first of those signals calls exit on a thread of the platform's own (never
// inside the signal handler); a second one ends the process at once (endProcessNow with 128
// plus the signal's number), for an exit that cannot run. False when they cannot be watched.
bool watchExitSignals(std::function<void()> exit);

}  // namespace lumera::platform
