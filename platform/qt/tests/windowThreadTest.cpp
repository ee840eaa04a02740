// Calls sent to the window thread from other threads: they run there, or fail when the window
// thread drops them unrun (its application ending), instead of waiting for ever.
#include "platform/qt/windowThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lumera::platform::qt {
namespace {

TEST(WindowThreadSend, ReportsSuccessWhenTheCallRan)
{
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sent = sendToWindowThread([] {});
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    EXPECT_TRUE(sent);
}

TEST(WindowThreadSend, FailsWhenTheWindowThreadDropsTheCall)
{
    std::atomic<bool> sent{true};
    std::atomic<bool> ran{false};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sent = sendToWindowThread([&] { ran = true; });
        done = true;
    });
    // What an application that goes away does with the calls still queued for it.
    while (!done) {
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumera::platform::qt
