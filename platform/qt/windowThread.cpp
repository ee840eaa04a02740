#include "platform/qt/windowThread.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace lumera::platform::qt {

namespace {
struct SendOutcome {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool ran = false;
};

// Travels with a sent call. It is destroyed once the call ran, or when the application drops
// the call unrun (its loop ended and it went away): either way the sender stops waiting.
class SendTicket {
public:
    explicit SendTicket(std::shared_ptr<SendOutcome> outcome) : outcome_(std::move(outcome)) {}
    SendTicket(const SendTicket&) = delete;
    SendTicket& operator=(const SendTicket&) = delete;
    ~SendTicket()
    {
        {
            const std::lock_guard lock(outcome_->mutex);
            outcome_->done = true;
        }
        outcome_->finished.notify_all();
    }
    void markRan()
    {
        const std::lock_guard lock(outcome_->mutex);
        outcome_->ran = true;
    }

private:
    std::shared_ptr<SendOutcome> outcome_;
};
}  // namespace

bool isWindowThread()
{
    auto* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

bool postToWindowThread(std::function<void()> call)
{
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    return QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

bool sendToWindowThread(const std::function<void()>& call)
{
    if (isWindowThread()) {
        call();
        return true;
    }
    auto outcome = std::make_shared<SendOutcome>();
    auto ticket = std::make_shared<SendTicket>(outcome);
    // The sender waits until the ticket is gone, so call outlives every use of it.
    if (!postToWindowThread([ticket, &call] {
            call();
            ticket->markRan();
        })) {
        return false;
    }
    ticket.reset();
    std::unique_lock lock(outcome->mutex);
    outcome->finished.wait(lock, [&] { return outcome->done; });
    return outcome->ran;
}

}  // namespace lumera::platform::qt
