#pragma once
// Ending the program's own process.

namespace lumera::platform {

// Ends the converters it started, flushes the C streams and ends the process at once with
// status. No exit handler and no
// destructor of a static object runs, so background threads that are still busy never meet
// a destroyed object; they end with the process.
[[noreturn]] void endProcessNow(int status);

}  // namespace lumera::platform
