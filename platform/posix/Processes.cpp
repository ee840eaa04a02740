// Processes started with posix_spawn and an argument vector: no shell sees the command line.
#include "Processes.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DebugOutput.h"
#include "DeviceRoot.h"
#include "platformConstants.h"
#include "posixSupport.h"

extern char** environ;

namespace lumera::platform {
namespace {

// The exit status of a child killed by a signal it was not asked to end with, as shells show it.
constexpr std::uint32_t kSignalExitBase = 128;

std::uint32_t exitCodeOf(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        return static_cast<std::uint32_t>(WEXITSTATUS(waitStatus));
    }
    return kSignalExitBase + static_cast<std::uint32_t>(WTERMSIG(waitStatus));
}

class HostProcess final : public Process {
public:
    explicit HostProcess(pid_t pid) : pid_(pid) {}

    ~HostProcess() override
    {
        const std::scoped_lock lock(mutex_);
        if (!exitCode_ && !reap(WNOHANG)) {
            // Releasing the handle leaves the child running; something must still collect it.
            std::thread([pid = pid_] { posix::retryOnInterrupt([&] { return ::waitpid(pid, nullptr, 0); }); })
                .detach();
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
        return reap(WNOHANG) ? exitCode_ : std::optional<std::uint32_t>(kStillActive);
    }

    bool terminate(std::uint32_t exitCode) override
    {
        const std::scoped_lock lock(mutex_);
        if (exitCode_ || failed_ || reap(WNOHANG)) {
            return false;
        }
        if (::kill(pid_, SIGKILL) != 0) {
            return false;
        }
        reap(0);
        exitCode_ = exitCode;
        return true;
    }

private:
    // True when the child has ended (its code is then kept); false while it runs.
    bool reap(int options)
    {
        int status = 0;
        const pid_t result = posix::retryOnInterrupt([&] { return ::waitpid(pid_, &status, options); });
        if (result == pid_) {
            exitCode_ = exitCodeOf(status);
            return true;
        }
        if (result < 0) {
            failed_ = true;  // collected elsewhere: the status can no longer be read
            return true;
        }
        return false;
    }

    std::mutex mutex_;
    pid_t pid_;
    std::optional<std::uint32_t> exitCode_;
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

class HostProcessLauncher final : public ProcessLauncher {
public:
    explicit HostProcessLauncher(const DeviceRoot& root) : root_(root) {}

    std::unique_ptr<Process> startProcess(std::u16string_view program,
                                          std::u16string_view commandLine) override
    {
        const auto hostProgram = root_.hostPath(program);
        if (!hostProgram) {
            return nullptr;
        }
        std::vector<std::string> arguments{hostProgram->string()};
        for (const std::u16string& argument : splitCommandLine(commandLine)) {
            auto hostArgument = hostArgumentOf(argument);
            if (!hostArgument) {
                writeDebugLine("a program argument has no host form; the program is not started");
                return nullptr;
            }
            arguments.push_back(std::move(*hostArgument));
        }
        std::vector<char*> argumentVector;
        for (std::string& argument : arguments) {
            argumentVector.push_back(argument.data());
        }
        argumentVector.push_back(nullptr);

        const SpawnAttributes attributes;
        pid_t pid = 0;
        if (::posix_spawn(&pid, arguments.front().c_str(), nullptr, attributes.get(),
                          argumentVector.data(), environ) != 0) {
            return nullptr;
        }
        return std::make_unique<HostProcess>(pid);
    }

private:
    // A device path becomes its host path; any other argument is passed as it stands.
    std::optional<std::string> hostArgumentOf(const std::u16string& argument) const
    {
        if (!argument.empty() && argument.front() == u'\\') {
            const auto host = root_.hostPath(argument);
            if (!host) {
                return std::nullopt;
            }
            return host->string();
        }
        return posix::hostNameText(argument);
    }

    const DeviceRoot& root_;
};

}  // namespace

std::unique_ptr<ProcessLauncher> createHostProcessLauncher(const DeviceRoot& root)
{
    return std::make_unique<HostProcessLauncher>(root);
}

}  // namespace lumera::platform
