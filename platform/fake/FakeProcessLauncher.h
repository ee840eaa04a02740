#pragma once
// A process launcher that starts nothing: it records each program and command line, and each
// "process" reports the exit status that the test scripts for it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DiagnosticLines.h"
#include "platform/Processes.h"
#include "platform/platformConstants.h"

namespace lumera::platform {

// What the test sees and steers of one started process.
struct FakeProcessState {
    std::u16string program;
    std::u16string commandLine;
    std::uint32_t exitStatus = kStillActive;              // running until the test changes it
    bool statusReadable = true;                    // false: exitStatus() fails
    std::optional<std::uint32_t> terminatedWith;   // exit code given to terminate()
    bool released = false;                         // the handle was destroyed
    DiagnosticLines standardError{std::string()};  // named after the program's file name
};

class FakeProcessLauncher final : public ProcessLauncher {
public:
    std::unique_ptr<Process> startProcess(std::u16string_view program,
                                          std::u16string_view commandLine) override;

    // The next start fails (returns nothing) but is still recorded.
    void failNextStart()
    {
        const std::scoped_lock lock(*mutex_);
        failNext_ = true;
    }

    // Every start from now on fails (and is still recorded).
    void failEveryStart()
    {
        const std::scoped_lock lock(*mutex_);
        failEvery_ = true;
    }

    // Every start so far, in order; the states stay valid for the launcher's lifetime.
    std::vector<std::shared_ptr<FakeProcessState>> starts() const;
    std::shared_ptr<FakeProcessState> lastStart() const;
    // Sets the exit status of the last started process (for example 0 when it "ends"); its
    // standard error ends with it.
    void finishLast(std::uint32_t exitCode);
    // The last started process writes bytes to its standard error (lines reach the debug output).
    void writeErrorOfLast(std::string_view bytes);

private:
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();  // shared with the handles
    std::vector<std::shared_ptr<FakeProcessState>> starts_;
    bool failNext_ = false;
    bool failEvery_ = false;
};

}  // namespace lumera::platform
