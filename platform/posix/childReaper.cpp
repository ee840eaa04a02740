// Each handed-over child is watched through a process descriptor, which becomes readable when
// the child ends; an event descriptor wakes the thread for a new one.
#include "platform/posix/childReaper.h"

#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/posixSupport.h"

namespace lumera::platform::posix {
namespace {

struct Child {
    // Needed beside the descriptor, as waitpid below collects by process id.
    pid_t pid;
    int processFd;
};

class ChildReaper {
public:
    // May be called repeatedly: the lock and started_ allow one thread at most. If the thread
    // cannot be created, wake_ is kept and the next call uses it again.
    bool start()
    {
        const std::scoped_lock lock(mutex_);
        if (started_) {
            return true;
        }
        if (wake_ < 0) {
            wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        }
        try {
            if (wake_ >= 0) {
                std::thread([this] { run(); }).detach();
                started_ = true;
            }
        } catch (...) {
        }
        return started_;
    }

    // The pid must belong to a child not yet waited for, or the number could already name another
    // process. The descriptor passes to the thread once it is in handedOver_; on the other paths
    // it is closed here.
    void collect(pid_t pid) noexcept
    {
        const int processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (processFd < 0) {
            return;
        }
        try {
            const std::scoped_lock lock(mutex_);
            if (started_) {
                handedOver_.push_back(Child{pid, processFd});
                const std::uint64_t one = 1;
                // Makes the poll in run return. Several writes may merge into one wake-up, which
                // loses nothing because run takes the whole list.
                retryOnInterrupt([&] { return ::write(wake_, &one, sizeof one); });
                return;
            }
        } catch (...) {
        }
        ::close(processFd);
    }

private:
    void run()
    {
        // Belongs to this thread alone, so polling and collecting need no lock; new children
        // arrive through handedOver_.
        std::vector<Child> watched;
        for (;;) {
            // The wake descriptor takes slot 0, so watched[i] corresponds to entries[i + 1].
            std::vector<pollfd> entries{pollfd{wake_, POLLIN, 0}};
            for (const Child& child : watched) {
                entries.push_back(pollfd{child.processFd, POLLIN, 0});
            }
            if (retryOnInterrupt([&] { return ::poll(entries.data(), entries.size(), -1); }) < 0) {
                continue;
            }
            // Goes backwards so that an erase moves only children already checked. Going forwards,
            // the indexes would no longer match entries after the first erase.
            for (std::size_t index = watched.size(); index-- > 0;) {
                if (entries[index + 1].revents != 0) {
                    retryOnInterrupt([&] { return ::waitpid(watched[index].pid, nullptr, WNOHANG); });
                    ::close(watched[index].processFd);
                    watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
            // New children are added after the loop above, since entries has no slots for them
            // until the next round.
            if (entries[0].revents != 0) {
                std::uint64_t count = 0;
                // Reading resets the counter to zero; otherwise poll would keep returning at once.
                retryOnInterrupt([&] { return ::read(wake_, &count, sizeof count); });
                const std::scoped_lock lock(mutex_);
                watched.insert(watched.end(), handedOver_.begin(), handedOver_.end());
                handedOver_.clear();
            }
        }
    }

    // Guards started_ and handedOver_. The thread reads wake_ without it, which works because
    // wake_ is set before the thread starts and does not change afterwards.
    std::mutex mutex_;
    bool started_ = false;
    int wake_ = -1;
    std::vector<Child> handedOver_;
};

// Never destroyed: its thread may run until the program's very end.
ChildReaper& reaper()
{
    static ChildReaper* const instance = new ChildReaper;
    return *instance;
}

}  // namespace

bool startChildReaper()
{
    return reaper().start();
}

void collectWhenEnded(pid_t pid) noexcept
{
    reaper().collect(pid);
}

}  // namespace lumera::platform::posix
