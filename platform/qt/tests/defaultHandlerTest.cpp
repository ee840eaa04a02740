/*
 * Checks how runDefaultHandler turns the fate of a handler process into a yes or no. Scripted
 * processes on a fake clock cover the exit statuses and the handler that keeps running, and real
 * host programs cover the start itself. The answer comes back through the event loop of the thread
 * that asked, so each check goes through report, which runs that loop until the answer or a time
 * limit.
 */
#include "platform/qt/defaultHandler.h"

#include "platform/fake/FakeClock.h"
#include "platform/platformConstants.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace lumera::platform::qt {
namespace {

// A handler process whose exit status the test sets.
class ScriptedProcess final : public platform::Process {
public:
    // The status is shared, so a test can hold on to it after the process object has been handed
    // over.
    explicit ScriptedProcess(std::shared_ptr<std::atomic<std::uint32_t>> status) : status_(std::move(status)) {}
    std::optional<std::uint32_t> exitStatus() override { return status_->load(); }
    bool terminate(std::uint32_t) override { return false; }

private:
    std::shared_ptr<std::atomic<std::uint32_t>> status_;
};

// Runs the handler and waits (in real time, bounded) for its report on the window thread.
std::optional<bool> report(HandlerStarter start, platform::Clock& clock,
                           const std::function<void()>& whileWaiting = [] {})
{
    std::optional<bool> opened;
    QEventLoop loop;
    runDefaultHandler(std::move(start), u"https://example.org/help", clock, [&](bool result) {
        opened = result;
        loop.quit();
    });
    whileWaiting();
    // If no answer comes in ten seconds the loop ends with the result still empty, which equals
    // neither true nor false, so the test fails instead of hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // An answer that has already come has also called quit, which has no effect on a loop not yet
    // running; exec would then wait for the time limit.
    if (!opened) {
        loop.exec();
    }
    return opened;
}

TEST(DefaultHandler, ExitStatusSaysWhetherTheAddressWasOpened)
{
    struct Case {
        const char* name;
        std::optional<std::uint32_t> status;  // nothing: the handler cannot start
        bool opened;
    };
    const Case cases[] = {{"ends with 0", 0u, true}, {"ends with 1", 1u, false},
                          {"ends with 4", 4u, false}, {"cannot start", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FakeClock clock;
        std::u16string started;
        auto start = [&](const std::u16string& target) -> std::unique_ptr<platform::Process> {
            started = target;
            // A null process is how a starter says that the handler could not start.
            if (!c.status) {
                return nullptr;
            }
            return std::make_unique<ScriptedProcess>(std::make_shared<std::atomic<std::uint32_t>>(*c.status));
        };
        EXPECT_EQ(report(start, clock), c.opened);
        EXPECT_EQ(started, u"https://example.org/help");
    }
}

TEST(DefaultHandler, AHandlerThatStaysCountsAsOpenedAfterThePatience)
{
    platform::FakeClock clock;
    auto status = std::make_shared<std::atomic<std::uint32_t>>(platform::kStillActive);
    auto start = [&](const std::u16string&) { return std::make_unique<ScriptedProcess>(status); };
    std::optional<bool> opened = report(start, clock, [&] {
        // The clock may move only once the polling thread is paused on it. The two steps add up to
        // exactly kHandlerPatienceMs, the last one being a single poll.
        ASSERT_TRUE(clock.waitForPausedThreads(1));
        clock.advance(kHandlerPatienceMs - kHandlerPollMs);
        ASSERT_TRUE(clock.waitForPausedThreads(1));
        clock.advance(kHandlerPollMs);
    });
    EXPECT_EQ(opened, true);
}

TEST(DefaultHandler, HostProgramsRunForReal)
{
    EXPECT_EQ(report(hostHandler("true"), platform::systemClock()), true);
    EXPECT_EQ(report(hostHandler("false"), platform::systemClock()), false);
    EXPECT_EQ(report(hostHandler("/nonexistent/handler"), platform::systemClock()), false);
}

}  // namespace
}  // namespace lumera::platform::qt
