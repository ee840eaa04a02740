/*
 * Stands in for real processes: a start yields a shared state record that the launcher keeps in
 * its list and the returned handle reads and changes. The test scripts the record's status and
 * error bytes through the launcher, and the caller sees them through the handle. Launcher and
 * handles lock the same mutex around the record, so their calls may come from different threads.
 */
#include "platform/fake/FakeProcessLauncher.h"

#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

namespace lumera::platform {
namespace {

class FakeProcess final : public Process {
public:
    FakeProcess(std::shared_ptr<FakeProcessState> state, std::shared_ptr<std::mutex> mutex)
        : state_(std::move(state)), mutex_(std::move(mutex))
    {
    }
    ~FakeProcess() override
    {
        // The record itself lives on in the launcher's list, so a test can still inspect it after
        // the handle has gone.
        const std::scoped_lock lock(*mutex_);
        state_->released = true;
    }

    std::optional<std::uint32_t> exitStatus() override
    {
        const std::scoped_lock lock(*mutex_);
        if (!state_->statusReadable) {
            return std::nullopt;
        }
        return state_->exitStatus;
    }

    bool terminate(std::uint32_t exitCode) override
    {
        const std::scoped_lock lock(*mutex_);
        // Ending is one-way: after finishLast(0), terminate(1) returns false and leaves both the
        // status 0 and terminatedWith untouched.
        if (state_->exitStatus != kStillActive) {
            return false;
        }
        state_->terminatedWith = exitCode;
        state_->exitStatus = exitCode;
        return true;
    }

    std::u16string lastDiagnosticLine() override
    {
        const std::scoped_lock lock(*mutex_);
        return state_->standardError.lastLine();
    }

private:
    std::shared_ptr<FakeProcessState> state_;
    std::shared_ptr<std::mutex> mutex_;  // shared: a handle may outlive its launcher
};

}  // namespace

std::unique_ptr<Process> FakeProcessLauncher::startProcess(std::u16string_view program,
                                                           std::u16string_view commandLine)
{
    const std::scoped_lock lock(*mutex_);
    auto state = std::make_shared<FakeProcessState>();
    state->program = program;
    state->commandLine = commandLine;
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name; "\Windows\a.exe" gives "a.exe".
    const std::u16string_view name = program.substr(program.find_last_of(u'\\') + 1);
    state->standardError = DiagnosticLines(wideToUtf8(name));
    // Recorded before the failure check, so that a failing start is listed too. No handle will
    // exist to mark such a record released, so the branch below does it.
    starts_.push_back(state);
    if (failNext_ || failEvery_) {
        failNext_ = false;
        state->released = true;
        return nullptr;
    }
    return std::make_unique<FakeProcess>(std::move(state), mutex_);
}

std::vector<std::shared_ptr<FakeProcessState>> FakeProcessLauncher::starts() const
{
    const std::scoped_lock lock(*mutex_);
    return starts_;
}

std::shared_ptr<FakeProcessState> FakeProcessLauncher::lastStart() const
{
    const std::scoped_lock lock(*mutex_);
    // Null when nothing has been started yet.
    return starts_.empty() ? nullptr : starts_.back();
}

void FakeProcessLauncher::finishLast(std::uint32_t exitCode)
{
    const std::scoped_lock lock(*mutex_);
    if (!starts_.empty()) {
        starts_.back()->exitStatus = exitCode;
        starts_.back()->standardError.finish();
    }
}

void FakeProcessLauncher::writeErrorOfLast(std::string_view bytes)
{
    const std::scoped_lock lock(*mutex_);
    if (!starts_.empty()) {
        starts_.back()->standardError.take(bytes);
    }
}

}  // namespace lumera::platform
