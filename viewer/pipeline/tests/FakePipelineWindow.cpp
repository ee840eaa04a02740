/*
 * Runs queued calls one at a time on a thread of its own, and keeps what they do to the list box,
 * the edit box and the message boxes in plain members. Other threads leave work with post, or wait
 * for it with send. The readers go through send too, so they copy those members between two calls
 * and need no lock for them. The one mutex guards just the queue and the closed flag. After
 * closing, queued calls are destroyed without running, and senders waiting on them get false.
 */
#include "viewer/pipeline/tests/FakePipelineWindow.h"

#include <memory>

namespace lumera::pipeline {

// The thread may be in run() before the members declared after thread_ exist. That works because
// run() itself uses just the mutex, the condition, the queue and the flag, which are declared
// before it.
FakePipelineWindow::FakePipelineWindow() : thread_([this] { run(); }) {}

FakePipelineWindow::~FakePipelineWindow()
{
    closeWindowThread();
}

void FakePipelineWindow::closeWindowThread()
{
    // Destroyed when this function returns, outside the lock and after the join: a dropped call's
    // destructor may take locks of its own, as the Holder in send does.
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(calls_);
    }
    wake_.notify_all();
    // A second close finds nothing to join. A close from the window thread cannot join itself, so
    // the join is left to a later close or the destructor.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void FakePipelineWindow::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return closed_ || !calls_.empty(); });
        if (closed_) {
            return;
        }
        std::function<void()> call = std::move(calls_.front());
        calls_.pop_front();
        // A running call may post further calls, which needs this mutex.
        lock.unlock();
        call();
        call = nullptr;  // what it holds goes on the window thread, as a real queue's would
        lock.lock();
    }
}

bool FakePipelineWindow::isWindowThread()
{
    return std::this_thread::get_id() == thread_.get_id();
}

bool FakePipelineWindow::post(std::function<void()> call)
{
    {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        calls_.push_back(std::move(call));
    }
    wake_.notify_all();
    return true;
}

bool FakePipelineWindow::send(const std::function<void()>& call)
{
    // Queued from the window thread, the call would wait behind the very call that is waiting for
    // it.
    if (isWindowThread()) {
        call();
        return true;
    }
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool ran = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // The call's holder tells the sender when it is gone, whether it ran or was dropped.
    struct Holder {
        std::shared_ptr<Outcome> outcome;
        ~Holder()
        {
            {
                const std::lock_guard lock(outcome->mutex);
                outcome->finished = true;
            }
            outcome->done.notify_all();
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->outcome = outcome;
    // The result of post can be ignored: a refused call is destroyed, and its Holder then reports
    // finished without ran. Capturing call by reference works because send waits until the queued
    // copy is gone.
    post([holder, &call] {
        call();
        const std::lock_guard lock(holder->outcome->mutex);
        holder->outcome->ran = true;
    });
    // While this reference lived, the Holder could not be destroyed and the wait below would never
    // end.
    holder.reset();
    std::unique_lock lock(outcome->mutex);
    outcome->done.wait(lock, [&] { return outcome->finished; });
    return outcome->ran;
}

void FakePipelineWindow::resetFileList()
{
    fileList_.clear();
    ++listResets_;
}

void FakePipelineWindow::appendToFileList(const std::u16string& path)
{
    fileList_.push_back(path);
}

void FakePipelineWindow::clearText()
{
    text_.clear();
    textChanges_.push_back(u"clear");
}

void FakePipelineWindow::appendText(const std::u16string& text)
{
    if (appendHook_) {
        appendHook_(text);
    }
    text_ += text;
    textChanges_.push_back(text);
}

void FakePipelineWindow::showMessageBox(const std::u16string& caption, const std::u16string& text)
{
    onWindowThread([&] { messageBoxes_.push_back(caption + u"|" + text); });
}

std::vector<std::u16string> FakePipelineWindow::fileList()
{
    std::vector<std::u16string> copy;
    onWindowThread([&] { copy = fileList_; });
    return copy;
}

std::u16string FakePipelineWindow::text()
{
    std::u16string copy;
    onWindowThread([&] { copy = text_; });
    return copy;
}

std::vector<std::u16string> FakePipelineWindow::textChanges()
{
    std::vector<std::u16string> copy;
    onWindowThread([&] { copy = textChanges_; });
    return copy;
}

void FakePipelineWindow::entryStatusChanged(const std::u16string& path, const EntryStatus& status)
{
    // Indexed by the state's numeric value, so the names must keep the order of EntryState's
    // enumerators.
    static constexpr const char16_t* kNames[] = {u"waiting", u"converting", u"converted", u"failed", u"noText"};
    std::u16string change = path + u": " + kNames[static_cast<int>(status.state)];
    if (!status.reason.empty()) {
        change += u": " + status.reason;
    }
    statusChanges_.push_back(std::move(change));
}

std::vector<std::u16string> FakePipelineWindow::statusChanges()
{
    std::vector<std::u16string> copy;
    onWindowThread([&] { copy = statusChanges_; });
    return copy;
}

std::vector<std::u16string> FakePipelineWindow::messageBoxes()
{
    std::vector<std::u16string> copy;
    onWindowThread([&] { copy = messageBoxes_; });
    return copy;
}

void FakePipelineWindow::setAppendHook(std::function<void(const std::u16string&)> hook)
{
    onWindowThread([&] { appendHook_ = std::move(hook); });
}

int FakePipelineWindow::listResets()
{
    int count = 0;
    onWindowThread([&] { count = listResets_; });
    return count;
}

}  // namespace lumera::pipeline
