// The handler only writes the signal's number into a pipe; a thread reads it and acts.
#include "platform/ExitSignals.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/ProcessExit.h"
#include "platform/posix/posixSupport.h"

namespace lumera::platform {
namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, or -1 before watching starts; it doubles as the mark that a watch exists.
int& signalPipeInput()
{
    static int fd = -1;
    return fd;
}

void onExitSignal(int signal)
{
    // The handler may interrupt code that is about to read errno, so write must leave no trace in
    // it.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipeInput(), &number, 1);
    errno = savedErrno;
}

}  // namespace

bool watchExitSignals(std::function<void()> exit)
{
    int fds[2];
    if (signalPipeInput() >= 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    // Set before the handlers are installed, so that no signal finds -1 here.
    signalPipeInput() = fds[1];
    try {
        std::thread([output = fds[0], exit = std::move(exit)] {
            bool exiting = false;
            for (;;) {
                unsigned char number = 0;
                const ssize_t got = posix::retryOnInterrupt([&] { return ::read(output, &number, 1); });
                if (got != 1) {
                    return;
                }
                // A later signal ends the process at once, SIGTERM (15) with status 143. It is
                // read only after exit() has returned, since both run on this thread.
                if (exiting) {
                    endProcessNow(128 + number);
                }
                exiting = true;
                exit();
            }
        }).detach();
    } catch (...) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool watched = true;
    for (const int signal : kExitSignals) {
        // sigaction stands before &&, so one failure does not keep the remaining signals from
        // being installed.
        watched = ::sigaction(signal, &action, nullptr) == 0 && watched;
    }
    return watched;
}

}  // namespace lumera::platform
