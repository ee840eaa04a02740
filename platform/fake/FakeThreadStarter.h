#pragma once
// A thread starter that runs nothing: it keeps each body so that the test can run it (or one
// step of it) itself, and each thread reports the exit status the test scripts for it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Threads.h"
#include "platform/platformConstants.h"

namespace lumera::platform {

struct FakeThreadState {
    ThreadBody body;
    std::uint32_t exitStatus = kStillActive;  // running until the test changes it
    ThreadPriority priority = ThreadPriority::normal;
    bool released = false;
};

class FakeThreadStarter final : public ThreadStarter {
public:
    std::unique_ptr<Thread> startThread(ThreadBody body) override;

    void failNextStart() { failNext_ = true; }
    std::vector<std::shared_ptr<FakeThreadState>> starts() const;
    // Marks every started thread as ended with the given result.
    void endAll(std::uint32_t result);

private:
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();  // shared with the handles
    std::vector<std::shared_ptr<FakeThreadState>> starts_;
    bool failNext_ = false;
};

}  // namespace lumera::platform
