/*
 * Checks that a named event exists on a device root for as long as someone holds it, within one
 * process and across two. createNamedEvent gives a holder whose alreadyExisted tells whether
 * another one was there first. The last test lets the helper program hold the event and steers it
 * through two files, "ready" and "release".
 */
#include <gtest/gtest.h>

#include "platform/NamedEvent.h"
#include "platform/Processes.h"
#include "platform/tests/TempDevice.h"
#include "platform/TextConversion.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

TEST(NamedEvent, FirstCreatorOwnsItUntilItIsClosed)
{
    const TempDevice device;
    auto first = createNamedEvent(device.root(), u"LumeraMainEvent");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->alreadyExisted());
    auto second = createNamedEvent(device.root(), u"LumeraMainEvent");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->alreadyExisted());
    auto other = createNamedEvent(device.root(), u"OtherEvent");
    EXPECT_FALSE(other->alreadyExisted());
    // Both holders have to go before the name is new again; the event still held under another
    // name makes no difference.
    first.reset();
    second.reset();
    auto again = createNamedEvent(device.root(), u"LumeraMainEvent");
    EXPECT_FALSE(again->alreadyExisted());
}

TEST(NamedEvent, NamesThatAreNotPlainFail)
{
    const TempDevice device;
    for (const std::u16string name : {u"", u"..", u"a/b", u"a\\b", u"sp ace"}) {
        EXPECT_EQ(createNamedEvent(device.root(), name), nullptr);
    }
}

// A live holder in another process makes the event exist; once it ends, the event is new again.
TEST(NamedEvent, HolderInAnotherProcess)
{
    const TempDevice device;
    device.installHelper();
    auto launcher = createHostProcessLauncher(device.root());
    // The root is passed as a host path, the two files as device paths.
    const std::u16string commandLine = u"hold-event \"" + utf8ToWide(device.host().string()) +
                                       u"\" LumeraMainEvent \"\\ready\" \"\\release\"";
    auto holder = launcher->startProcess(testing::kHelperDevicePath, commandLine);
    ASSERT_NE(holder, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The helper renames the finished file into place, so once it exists its content is complete.
    while (!std::filesystem::exists(device.host() / "ready") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(device.readFile("ready"), "1");

    // This temporary holder is gone at the end of the statement; if it were kept, the last check
    // would still find the event.
    EXPECT_TRUE(createNamedEvent(device.root(), u"LumeraMainEvent")->alreadyExisted());
    device.writeFile("release", "");
    ASSERT_EQ(testing::waitForExit(*holder), 0u);
    EXPECT_FALSE(createNamedEvent(device.root(), u"LumeraMainEvent")->alreadyExisted());
}

}  // namespace
}  // namespace lumera::platform
