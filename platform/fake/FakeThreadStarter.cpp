/*
 * Replaces thread creation with bookkeeping: a start stores the body without calling it and
 * returns a handle onto the same shared state. Status set through the starter shows up in the
 * handle, and a priority set through the handle shows up in the state; both sides lock one shared
 * mutex.
 */
#include "platform/fake/FakeThreadStarter.h"

namespace lumera::platform {
namespace {

class FakeThread final : public Thread {
public:
    FakeThread(std::shared_ptr<FakeThreadState> state, std::shared_ptr<std::mutex> mutex)
        : state_(std::move(state)), mutex_(std::move(mutex))
    {
    }
    ~FakeThread() override
    {
        const std::scoped_lock lock(*mutex_);
        state_->released = true;
    }
    std::uint32_t exitStatus() override
    {
        const std::scoped_lock lock(*mutex_);
        return state_->exitStatus;
    }
    bool setPriority(ThreadPriority priority) override
    {
        const std::scoped_lock lock(*mutex_);
        state_->priority = priority;
        return true;
    }

private:
    std::shared_ptr<FakeThreadState> state_;
    std::shared_ptr<std::mutex> mutex_;  // shared: a handle may outlive its starter
};

}  // namespace

std::unique_ptr<Thread> FakeThreadStarter::startThread(ThreadBody body)
{
    const std::scoped_lock lock(*mutex_);
    // A failed start leaves no trace in starts(), and its body is dropped. The flag is cleared, so
    // the start after it succeeds.
    if (failNext_) {
        failNext_ = false;
        return nullptr;
    }
    auto state = std::make_shared<FakeThreadState>();
    state->body = std::move(body);
    // The list takes its copy of the pointer before the handle moves it away; the other way round
    // it would store null.
    starts_.push_back(state);
    return std::make_unique<FakeThread>(std::move(state), mutex_);
}

std::vector<std::shared_ptr<FakeThreadState>> FakeThreadStarter::starts() const
{
    const std::scoped_lock lock(*mutex_);
    return starts_;
}

void FakeThreadStarter::endAll(std::uint32_t result)
{
    const std::scoped_lock lock(*mutex_);
    for (const auto& state : starts_) {
        state->exitStatus = result;
    }
}

}  // namespace lumera::platform
