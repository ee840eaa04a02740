// Threads as detached std::threads that publish their result in a shared status.
#include "platform/Threads.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/DebugOutput.h"
#include "platform/platformConstants.h"

namespace lumera::platform {
namespace {

// Owned jointly by the running thread and its handle, so either may end first. It reads
// kStillActive until runBody stores a result.
struct ThreadStatus {
    std::atomic<std::uint32_t> exitStatus{kStillActive};
};

class HostThread final : public Thread {
public:
    explicit HostThread(std::shared_ptr<ThreadStatus> status) : status_(std::move(status)) {}

    std::uint32_t exitStatus() override { return status_->exitStatus.load(); }

    // Thread priorities of ordinary users cannot be raised on Linux; all run alike.
    bool setPriority(ThreadPriority) override { return true; }

private:
    std::shared_ptr<ThreadStatus> status_;
};

// Catches everything, because an exception that leaves a std::thread's function terminates the
// whole program. Either kind of fault ends as kThreadFaulted, so a waiting caller doesn't see the
// thread as active for ever.
void runBody(const ThreadBody& body, ThreadStatus& status)
{
    try {
        status.exitStatus.store(body());
    } catch (const std::exception& fault) {
        writeDebugLine(std::string("a thread ended with a fault: ") + fault.what());
        status.exitStatus.store(kThreadFaulted);
    } catch (...) {
        writeDebugLine("a thread ended with a fault");
        status.exitStatus.store(kThreadFaulted);
    }
}

class HostThreadStarter final : public ThreadStarter {
public:
    std::unique_ptr<Thread> startThread(ThreadBody body) override
    {
        auto status = std::make_shared<ThreadStatus>();
        try {
            // The lambda copies status, since the handle returned below needs it too. Once
            // detached, the thread is never joined, and destroying the handle leaves it running.
            std::thread([body = std::move(body), status] { runBody(body, *status); }).detach();
        } catch (const std::system_error&) {
            // std::thread throws this when the system cannot start another thread; the body has
            // not run then.
            return nullptr;
        }
        return std::make_unique<HostThread>(std::move(status));
    }
};

}  // namespace

std::unique_ptr<ThreadStarter> createHostThreadStarter()
{
    return std::make_unique<HostThreadStarter>();
}

}  // namespace lumera::platform
