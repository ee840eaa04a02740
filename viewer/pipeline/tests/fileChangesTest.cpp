// Change notifications: what each kind of event does to the list, and the subscription.
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/fake/FakeChangeNotifications.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/TextConversion.h"

namespace lumera::pipeline {
namespace {

using platform::FileChangeEvent;

// One row per kind of event. item1 and item2 become the record's two paths, debugText is the
// entire expected debug output, and listed is the exact list afterwards, in order. An empty listed
// means that the event must offer nothing.
struct ChangeCase {
    const char* name;
    FileChangeEvent event;
    std::u16string item1;
    std::u16string item2;
    std::u16string debugText;
    std::vector<std::u16string> listed;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in a
// failure, instead of the struct's raw bytes.
void PrintTo(const ChangeCase& row, std::ostream* out)
{
    *out << row.name;
}

class FileChange : public PipelineTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(FileChange, IsWrittenToTheDebugOutputAndOfferedByKind)
{
    platform::RecordingDebugOutput debug;
    const ChangeCase& row = GetParam();
    // Both files exist for every row, so the delete row's empty list comes from the kind of event
    // and not from a missing file.
    writeDeviceFile(u"\\a.doc", "a");  // a refill keeps existing files only
    writeDeviceFile(u"\\b.doc", "b");
    // The record carries the kind as a plain number, hence the cast. For a rename, only item2, the
    // new name, is expected in the output and on the list.
    pipeline().handleFileChange({static_cast<std::uint32_t>(row.event), row.item1, row.item2});
    EXPECT_EQ(debug.text(), row.debugText);
    EXPECT_EQ(pipeline().list().entries(), row.listed);
}

// Output and listing are separate outcomes. excludedCreate names a path under the test data
// folder: it is written to the output like any other create but not listed. makeDir writes only
// "Default" without its path, while updateDir lists the folder itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileChange,
    testing::Values(
        ChangeCase{"rename", FileChangeEvent::renameItem, u"\\a.doc", u"\\b.doc",
                   u"RenameItem\r\n\\b.doc\r\n", {u"\\b.doc"}},
        ChangeCase{"create", FileChangeEvent::create, u"\\a.doc", u"", u"CreateItem\r\n\\a.doc\r\n",
                   {u"\\a.doc"}},
        ChangeCase{"delete", FileChangeEvent::deleteItem, u"\\a.doc", u"", u"Delete\r\n\\a.doc\r\n", {}},
        ChangeCase{"updateDir", FileChangeEvent::updateDir, u"\\My Documents", u"",
                   u"UpdateDir\r\n\\My Documents\r\n", {u"\\My Documents"}},
        ChangeCase{"updateItem", FileChangeEvent::updateItem, u"\\a.doc", u"",
                   u"UpdateItem\r\n\\a.doc\r\n", {u"\\a.doc"}},
        ChangeCase{"makeDir", FileChangeEvent::makeDir, u"\\new", u"", u"Default\r\n", {}},
        ChangeCase{"excludedCreate", FileChangeEvent::create, u"\\Program Files\\Lumera\\x.dat", u"",
                   u"CreateItem\r\n\\Program Files\\Lumera\\x.dat\r\n", {}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

using FileChangesTest = PipelineTest;

TEST_F(FileChangesTest, ANotificationAloneTakesNoFileOffTheList)
{
    // Written again at once, as an editor saves: the file itself counts, not the notification.
    writeDeviceFile(u"\\a.doc", "a");
    // The new name of the rename below needs a file too, or a refill would not keep it.
    writeDeviceFile(u"\\b.doc", "b");
    pipeline().offerPath(u"\\a.doc");
    pipeline().handleFileChange({static_cast<std::uint32_t>(FileChangeEvent::deleteItem), u"\\a.doc", {}});
    // A rename adds its second path without dropping the first. \a.doc still exists, so it stays
    // in front and \b.doc joins behind it.
    pipeline().handleFileChange({static_cast<std::uint32_t>(FileChangeEvent::renameItem), u"\\a.doc", u"\\b.doc"});
    EXPECT_EQ(pipeline().list().entries(), (std::vector<std::u16string>{u"\\a.doc", u"\\b.doc"}));
}

TEST_F(FileChangesTest, SubscribesOnceForEveryEvent)
{
    platform::FakeChangeNotifications notifications;
    // The callback receives a raw pointer and has to release the record itself, even when it does
    // nothing else with it.
    EXPECT_TRUE(pipeline().subscribeFileChanges(&notifications, [](platform::FileChangeRecord* record) {
        platform::releaseFileChange(record);
    }));
    // The second call succeeds without reaching the notifications again, so its empty callback is
    // never registered and the count stays at 1.
    EXPECT_TRUE(pipeline().subscribeFileChanges(&notifications, {}));
    EXPECT_EQ(notifications.subscriptions(), 1);
    EXPECT_EQ(notifications.eventMask(), kAllEvents);
    EXPECT_TRUE(window.messageBoxes().empty());
}

TEST_F(FileChangesTest, ARefusedSubscriptionSaysSoOnceAndIsNeverRetried)
{
    platform::FakeChangeNotifications notifications;
    notifications.refuseSubscriptions();
    EXPECT_FALSE(pipeline().subscribeFileChanges(&notifications, {}));
    EXPECT_FALSE(pipeline().subscribeFileChanges(&notifications, {}));
    // The refused attempt counts as the one subscription. The second call returns the remembered
    // failure without another attempt or another message box.
    EXPECT_EQ(notifications.subscriptions(), 1);
    EXPECT_EQ(window.messageBoxes(),
              std::vector<std::u16string>{u"Error|Cannnot register app for file notifications. "});
    // Requests still work.
    device.writeFile("lmreq.dat", "\\My Documents\\x.doc");
    std::u16string path;
    EXPECT_TRUE(pipeline().takeRequestFile(path));
}

// Records handed to the window thread, as the window layer does, and handled there.
class DeliveredChangesTest : public PipelineTest {
protected:
    void subscribe()
    {
        pipeline().subscribeFileChanges(&notifications, [this](platform::FileChangeRecord* record) {
            // The record's ownership moves into the posted call. It is released there, after
            // handleFileChange has read it; releasing it before the window thread runs would leave
            // that call a dangling pointer.
            window.post([this, record] {
                pipeline().handleFileChange(*record);
                platform::releaseFileChange(record);
            });
        });
    }

    // Returns the device paths in creation order, which the tests compare with the list's order:
    // "walked" with 5 gives walked0.txt to walked4.txt.
    std::vector<std::u16string> documents(const std::string& prefix, int count)
    {
        std::vector<std::u16string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(writeDocument(prefix + std::to_string(i) + ".txt"));
        }
        return paths;
    }

    platform::RecordingDebugOutput debug;
    platform::FakeChangeNotifications notifications;
};

TEST_F(DeliveredChangesTest, ABurstOfThousandsKeepsTheNewestFullListWhole)
{
    subscribe();
    const std::vector<std::u16string> created = documents("burst", 3000);
    ASSERT_TRUE(notifications.injectBurst(created));
    // shownFiles() queues behind the posted records, so the burst has been handled by the time the
    // list is read.
    const std::vector<std::u16string> shown = shownFiles();
    // The size has to be right before std::equal runs, since that reads as many elements from
    // created as shown holds. The expected entries are the last kWatchedFileSlots of the 3000,
    // oldest of them first.
    ASSERT_EQ(shown.size(), kWatchedFileSlots);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), created.end() - kWatchedFileSlots));
}

TEST_F(DeliveredChangesTest, AfterAnOverflowWhatTheWalkFindsIsListed)
{
    subscribe();
    const std::vector<std::u16string> found = documents("walked", 5);
    // The paths passed in are what the walk after the overflow is to find. They must reach the
    // list complete and in the same order, although no single notification named them.
    ASSERT_TRUE(notifications.injectOverflow(found));
    EXPECT_EQ(shownFiles(), found);
    EXPECT_NE(debug.text().find(u"overflow"), std::u16string::npos);
}

}  // namespace
}  // namespace lumera::pipeline
