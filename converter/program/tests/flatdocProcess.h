/*
 * Forks, points the child's output streams at two capture files in the scratch folder, and polls
 * until the child ends or its time is up. Files, unlike pipes, cannot fill up and block a child
 * while the parent only waits. Their names are fixed, so a scratch folder serves one run at a
 * time.
 */
#pragma once
// Runs the flatdoc binary as a process and collects its exit code and output streams.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace flatdoc::testing {

// Exit code reported for a run that had to be stopped.
inline constexpr int kTimedOut = 2000;

struct ProcessResult {
    // Stays -1 when fork fails.
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

struct ProcessOptions {
    std::chrono::milliseconds timeout{60000};
    // Serves as the group id too.
    int userId = -1;  // run as this user (when started as root); -1: as this process
    std::string program = FLATDOC_BINARY;  // another copy of flatdoc, for another user
};

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

inline ProcessResult runFlatdocProcess(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& scratch,
                                       const ProcessOptions& options = {})
{
    std::string outPath = (scratch / "stdout.capture").string();
    std::string errPath = (scratch / "stderr.capture").string();
    std::vector<char*> argv{const_cast<char*>(options.program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Opened before the fork, so a child under another user needs no right to create files here.
    // The copies made by dup2 lose O_CLOEXEC and survive execv.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ProcessResult result;
    pid_t child = fork();
    if (child == 0) {
        dup2(out, 1);
        dup2(err, 2);
        // The group goes first: once the user is changed, the right to change it is gone.
        if (options.userId >= 0 && (setgid(options.userId) != 0 || setuid(options.userId) != 0))
            _exit(127);
        execv(options.program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    close(out);
    close(err);
    if (child > 0) {
        auto deadline = std::chrono::steady_clock::now() + options.timeout;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // Reaps the killed child; the -1 then marks the timeout.
                waitpid(child, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Exit status 255 stays 255, while death by signal 11 gives 1011.
        if (status == -1)
            result.exitCode = kTimedOut;
        else
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace flatdoc::testing
