#pragma once
// Threads whose handle reports an exit status: 259 while the body runs, then its result.

#include <cstdint>
#include <functional>
#include <memory>

namespace lumera::platform {

enum class ThreadPriority { belowNormal, normal, aboveNormal };

// A started thread; destroying the handle releases it and leaves the thread running.
class Thread {
public:
    virtual ~Thread() = default;
    // kStillActive (259) until the body returns, then the body's result.
    virtual std::uint32_t exitStatus() = 0;
    // May change nothing on the host; true when accepted.
    virtual bool setPriority(ThreadPriority priority) = 0;
};

using ThreadBody = std::function<std::uint32_t()>;

// Role interface of thread creation.
class ThreadStarter {
public:
    virtual ~ThreadStarter() = default;
    // Starts at once; nothing when the thread cannot be created. A body that throws ends with
    // exit status kThreadFaulted and one line of debug output.
    virtual std::unique_ptr<Thread> startThread(ThreadBody body) = 0;
};

inline constexpr std::uint32_t kThreadFaulted = 0xFFFFFFFFu;

std::unique_ptr<ThreadStarter> createHostThreadStarter();

}  // namespace lumera::platform
