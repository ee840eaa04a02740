#pragma once
// Values shared by every object of the library. Atomic, because the handler registers itself
// with the "Free" threading model: the shell may call it from any thread.

#include <atomic>
#include <cstdint>

namespace lumera::shellext {

// Objects of the library alive now; DllCanUnloadNow reads it.
extern std::atomic<std::int32_t> liveObjectCount;

// The command identifier that the last QueryContextMenu gave its item; 0 before the first.
extern std::atomic<std::uint32_t> menuCommandId;

}  // namespace lumera::shellext
