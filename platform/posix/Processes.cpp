// Processes started with posix_spawn and an argument vector: no shell sees the command line.
#include "platform/Processes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <spawn.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/DeviceRoot.h"
#include "platform/DiagnosticLines.h"
#include "platform/posix/beneathRoot.h"
#include "platform/posix/childReaper.h"
#include "platform/platformConstants.h"
#include "platform/posix/posixSupport.h"
#include "platform/posix/supervisedProcesses.h"

extern char** environ;

namespace lumera::platform {
namespace posix {
namespace {
// The process groups of the supervised children that run now.
std::mutex& groupsLock()
{
    static auto* lock = new std::mutex;  // never destroyed: used until the process ends
    return *lock;
}
std::set<pid_t>& groups()
{
    static auto* running = new std::set<pid_t>;
    return *running;
}
}  // namespace

void killSupervisedGroups() noexcept
{
    const std::scoped_lock lock(groupsLock());
    for (const pid_t group : groups()) {
        ::kill(-group, SIGKILL);
    }
    groups().clear();
}
}  // namespace posix

namespace {

void forgetGroup(pid_t group)
{
    const std::scoped_lock lock(posix::groupsLock());
    posix::groups().erase(group);
}

// The exit status of a child killed by a signal it was not asked to end with, as shells show it.
constexpr std::uint32_t kSignalExitBase = 128;

std::uint32_t exitCodeOf(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        return static_cast<std::uint32_t>(WEXITSTATUS(waitStatus));
    }
    return kSignalExitBase + static_cast<std::uint32_t>(WTERMSIG(waitStatus));
}

// The child's standard error pipe asks for this much room; as much is read at one look.
constexpr std::size_t kErrorPipeBytes = 1024 * 1024;

class HostProcess final : public Process {
public:
    // A supervised process leads its own process group, which terminate() ends whole.
    // errorFd: the read end of its standard error, or -1 when it writes where this program does.
    HostProcess(pid_t pid, bool supervised, int errorFd, std::string programName)
        : pid_(pid), supervised_(supervised), errorFd_(errorFd), diagnostics_(std::move(programName))
    {
    }

    ~HostProcess() override
    {
        const std::scoped_lock lock(mutex_);
        if (supervised_) {
            forgetGroup(pid_);
        }
        if (!collected_ && !reap(WNOHANG)) {
            // Releasing the handle leaves the child running; something must still collect it.
            posix::collectWhenEnded(pid_);
        }
        if (errorFd_ >= 0) {
            ::close(errorFd_);  // a child still writing gets EPIPE or SIGPIPE, as on a closed terminal
        }
    }

    std::optional<std::uint32_t> exitStatus() override
    {
        const std::scoped_lock lock(mutex_);
        if (exitCode_) {
            return exitCode_;
        }
        if (failed_) {
            return std::nullopt;
        }
        readDiagnostics();
        return reap(WNOHANG) ? exitCode_ : std::optional<std::uint32_t>(kStillActive);
    }

    std::u16string lastDiagnosticLine() override
    {
        const std::scoped_lock lock(mutex_);
        return diagnostics_.lastLine();
    }

    // Kills without waiting for the child to go: a child stuck in the kernel may take its time,
    // and the caller (a worker thread) must not hang on it. It is collected later.
    bool terminate(std::uint32_t exitCode) override
    {
        const std::scoped_lock lock(mutex_);
        if (exitCode_ || failed_ || reap(WNOHANG)) {
            return false;
        }
        // The group first: what the child started goes with it.
        if (supervised_ && ::kill(-pid_, SIGKILL) == 0) {
            forgetGroup(pid_);
        } else if (::kill(pid_, SIGKILL) != 0) {
            return false;
        }
        exitCode_ = exitCode;
        return true;
    }

private:
    // Takes what the child has written to its standard error so far, never waiting for more and
    // at most a pipe's worth a look, so that a child that writes without end does not hold the
    // caller: the pipe holds what it writes between two looks, and a child that fills it waits.
    // Once the child has ended, that look takes all it wrote and the pipe is closed.
    void readDiagnostics(bool ended = false)
    {
        if (errorFd_ < 0) {
            return;
        }
        char buffer[4096];
        bool closed = false;
        for (std::size_t taken = 0; taken < kErrorPipeBytes;) {
            const ssize_t got = posix::retryOnInterrupt([&] { return ::read(errorFd_, buffer, sizeof buffer); });
            if (got <= 0) {
                closed = got == 0 || errno != EAGAIN;
                break;
            }
            diagnostics_.take(std::string_view(buffer, static_cast<std::size_t>(got)));
            taken += static_cast<std::size_t>(got);
        }
        if (closed || ended) {
            // The last line counts even without a line break.
            diagnostics_.finish();
            ::close(errorFd_);
            errorFd_ = -1;
        }
    }

    // True when the child has ended (its code is kept unless one is set already); false while
    // it runs. Never blocks.
    bool reap(int options)
    {
        int status = 0;
        const pid_t result = posix::retryOnInterrupt([&] { return ::waitpid(pid_, &status, options); });
        if (result == pid_) {
            collected_ = true;
            readDiagnostics(true);  // what it wrote before it ended
            if (supervised_) {
                forgetGroup(pid_);
            }
            if (!exitCode_) {
                exitCode_ = exitCodeOf(status);
            }
            return true;
        }
        if (result < 0) {
            collected_ = true;
            failed_ = !exitCode_;  // collected elsewhere: the status can no longer be read
            return true;
        }
        return false;
    }

    std::mutex mutex_;
    pid_t pid_;
    bool supervised_;
    int errorFd_;
    DiagnosticLines diagnostics_;
    std::optional<std::uint32_t> exitCode_;
    bool collected_ = false;
    bool failed_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&attributes_);
        // The child starts with no blocked signals and default dispositions, whatever the
        // threads of this program have set up.
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&attributes_, &signals);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

std::vector<char*> argumentVectorOf(std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    for (std::string& argument : arguments) {
        vector.push_back(argument.data());
    }
    vector.push_back(nullptr);
    return vector;
}

// Starts arguments[0] (looked for on PATH when searchPath is set); a refusal is one warning line
// that names the program and the reason, since a converter that cannot start leaves files unread.
std::unique_ptr<Process> spawn(std::vector<std::string> arguments, bool searchPath)
{
    if (!posix::startChildReaper()) {
        writeDebugLine("released child processes cannot be collected: no thread could be started");
    }
    std::vector<char*> argumentVector = argumentVectorOf(arguments);
    const SpawnAttributes attributes;
    pid_t pid = 0;
    const auto start = searchPath ? ::posix_spawnp : ::posix_spawn;
    const int error = start(&pid, arguments.front().c_str(), nullptr, attributes.get(),
                            argumentVector.data(), environ);
    if (error != 0) {
        writeWarningLine("cannot start " + arguments.front() + ": " + std::strerror(error));
        return nullptr;
    }
    return std::make_unique<HostProcess>(pid, false, -1, std::string());
}

// What the child of a supervised start needs; prepared before it starts, since it shares this
// program's memory until it runs the converter.
struct SupervisedStart {
    const char* program;
    char* const* argv;
    pid_t parent;
    int reportFd;
    int errorFd;  // becomes the child's standard error
};

// The kernel's own record of a signal disposition (rt_sigaction), for SIG_DFL.
struct KernelSignalAction {
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    unsigned long mask = 0;
};

// The child, on a stack of its own in this program's memory while this thread waits (as the C
// library starts programs): system calls only, never a library function that could touch this
// program's state, so the sanitizers' instrumentation is left out too. It leads a group of its
// own, is killed when the thread that started it ends (the whole program, for the worker), and
// starts with default dispositions and no blocked signals, its standard error on the pipe that
// the parent reads. Why exec failed reaches the parent
// through a pipe that closes on a successful exec.
__attribute__((no_sanitize("address", "thread", "undefined"))) int execSupervised(void* argument)
{
    const auto* start = static_cast<const SupervisedStart*>(argument);
    ::syscall(SYS_setpgid, 0, 0);
    ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (::syscall(SYS_getppid) != start->parent) {
        ::syscall(SYS_exit, 127);  // the starter ended before the death signal was armed
    }
    // Every signal is blocked until now: none runs a handler of this program's in the child.
    const KernelSignalAction defaultAction;
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
        ::syscall(SYS_rt_sigaction, signal, &defaultAction, nullptr, sizeof defaultAction.mask);
    }
    const unsigned long none = 0;
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    // Both ends of the pipe close on exec; the copy on descriptor 2 stays open.
    if (start->errorFd == STDERR_FILENO) {
        ::syscall(SYS_fcntl, STDERR_FILENO, F_SETFD, 0);
    } else {
        ::syscall(SYS_dup3, start->errorFd, STDERR_FILENO, 0);
    }
    ::syscall(SYS_execve, start->program, start->argv, environ);
    const int code = errno;
    ::syscall(SYS_write, start->reportFd, &code, sizeof code);
    ::syscall(SYS_exit, 127);
    return 127;
}

// Starts a converter under supervision (see execSupervised); a refusal is one warning line.
std::unique_ptr<Process> spawnSupervised(std::vector<std::string> arguments)
{
    if (!posix::startChildReaper()) {
        writeDebugLine("released child processes cannot be collected: no thread could be started");
    }
    std::vector<char*> argumentVector = argumentVectorOf(arguments);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        writeWarningLine("cannot start " + arguments.front() + ": " + std::strerror(errno));
        return nullptr;
    }
    // The child's standard error: this end reads without waiting, the child's end blocks as a
    // terminal would (the two ends do not share their status flags).
    int errors[2] = {-1, -1};
    if (::pipe2(errors, O_CLOEXEC) != 0 || ::fcntl(errors[0], F_SETFL, O_NONBLOCK) != 0) {
        const int error = errno;
        for (const int fd : {report[0], report[1], errors[0], errors[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        writeWarningLine("cannot start " + arguments.front() + ": " + std::strerror(error));
        return nullptr;
    }
    // Room for what a chatty converter writes between two looks of the worker (the kernel's
    // buffer, filled only as it writes); where the host refuses, the default does.
    ::fcntl(errors[0], F_SETPIPE_SZ, static_cast<int>(kErrorPipeBytes));
    const SupervisedStart start{arguments.front().c_str(), argumentVector.data(), ::getpid(), report[1],
                                errors[1]};
    constexpr std::size_t kChildStackBytes = 64 * 1024;
    std::vector<std::byte> stack(kChildStackBytes);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pid_t pid = 0;
    int startError = 0;
    {
        // Holding the lock across the start keeps a group from being started while Lumera ends.
        const std::scoped_lock lock(posix::groupsLock());
        ::pthread_sigmask(SIG_SETMASK, &all, &previous);
        pid = ::clone(execSupervised, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD,
                      const_cast<SupervisedStart*>(&start));
        startError = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (pid > 0) {
            ::setpgid(pid, pid);  // done by the child already; harmless
            posix::groups().insert(pid);
        }
    }
    ::close(report[1]);
    ::close(errors[1]);
    if (pid < 0) {
        ::close(report[0]);
        ::close(errors[0]);
        writeWarningLine("cannot start " + arguments.front() + ": " + std::strerror(startError));
        return nullptr;
    }
    int execError = 0;
    const ssize_t got = posix::retryOnInterrupt([&] { return ::read(report[0], &execError, sizeof execError); });
    ::close(report[0]);
    const std::string name = std::filesystem::path(arguments.front()).filename().native();
    auto process = std::make_unique<HostProcess>(pid, true, errors[0], name);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        process.reset();  // collects it
        writeWarningLine("cannot start " + arguments.front() + ": " + std::strerror(execError));
        return nullptr;
    }
    return process;
}

class HostProcessLauncher final : public ProcessLauncher {
public:
    explicit HostProcessLauncher(const DeviceRoot& root) : root_(root) {}

    std::unique_ptr<Process> startProcess(std::u16string_view program,
                                          std::u16string_view commandLine) override
    {
        const auto hostProgram = posix::resolvedHostPath(root_, program);
        if (!hostProgram) {
            return nullptr;
        }
        std::vector<std::string> arguments{hostProgram->native()};
        for (const std::u16string& argument : splitCommandLine(commandLine)) {
            auto hostArgument = hostArgumentOf(argument);
            if (!hostArgument) {
                writeDebugLine("a program argument has no host form; the program is not started");
                return nullptr;
            }
            arguments.push_back(std::move(*hostArgument));
        }
        return spawnSupervised(std::move(arguments));
    }

private:
    // A device path becomes the host path it resolves to beneath the root; any other argument
    // is passed as it stands, in its host form.
    std::optional<std::string> hostArgumentOf(const std::u16string& argument) const
    {
        if (!argument.empty() && argument.front() == u'\\') {
            const auto host = posix::resolvedHostPath(root_, argument);
            if (!host) {
                return std::nullopt;
            }
            return host->native();
        }
        return hostNameOf(argument);
    }

    const DeviceRoot& root_;
};

}  // namespace

std::unique_ptr<Process> startHostProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        return nullptr;
    }
    return spawn(arguments, true);
}

std::unique_ptr<ProcessLauncher> createHostProcessLauncher(const DeviceRoot& root)
{
    return std::make_unique<HostProcessLauncher>(root);
}

}  // namespace lumera::platform
