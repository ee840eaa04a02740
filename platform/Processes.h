#pragma once
// Processes started from a device command line, never through a shell.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::platform {

// A started process; destroying it releases the handle and leaves the process running.
class Process {
public:
    virtual ~Process() = default;
    // kStillActive (259) while it runs, then its exit code; nothing when it cannot be read.
    virtual std::optional<std::uint32_t> exitStatus() = 0;
    // Ends it at once; its exit status becomes exitCode. False when it had already ended.
    virtual bool terminate(std::uint32_t exitCode) = 0;
    // The last line the process wrote to its standard error so far (as one line), or nothing.
    // Its lines go to the debug output as they come, read while its status is asked for.
    virtual std::u16string lastDiagnosticLine() { return {}; }
};

// Role interface of process creation.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // program is a device path; commandLine holds the arguments only (not the program), in
    // the device's quoting. Arguments that are device paths reach the program as host paths.
    // Nothing when the process cannot be created.
    virtual std::unique_ptr<Process> startProcess(std::u16string_view program,
                                                  std::u16string_view commandLine) = 0;
};

// The device's quoting: blanks (space, tab) separate arguments; a double quote opens a part
// that runs to the next double quote and keeps its blanks; quotes are dropped, so "" is an
// empty argument. Backslashes are plain characters.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

class DeviceRoot;

// Starts a program of the host (looked for on PATH when the name has no slash) with its
// arguments as they stand, never through a shell; nothing when it cannot be started.
std::unique_ptr<Process> startHostProgram(const std::vector<std::string>& arguments);

// The host launcher over a device root; the root must outlive it. Each program it starts leads
// a process group of its own: terminate() ends the group, the program is killed when the thread
// that started it ends, and every such group is ended when the program ends (endProcessNow). Its
// standard error is a pipe read line by line (lastDiagnosticLine); a program still writing to it
// once its handle is released gets EPIPE or SIGPIPE.
std::unique_ptr<ProcessLauncher> createHostProcessLauncher(const DeviceRoot& root);

}  // namespace lumera::platform
