/*
 * Runs the host's change watcher on real temporary folders and compares the records it delivers
 * with what was done to the files. The test changes the tree, the watcher's thread hands records
 * to the recorder's sink, and the test takes them out with a bounded wait. Where the exact
 * sequence matters it uses next(); where other records may come in between it uses awaits(). That
 * something is not reported is shown by a marker file written last, whose record must arrive
 * first.
 */
#include <fstream>
#include <set>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ChangeNotifications.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/tests/TempDevice.h"
#include "platform/tests/changeRecorder.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

using testing::Change;
using testing::ChangeRecorder;
using testing::id;

class ChangeNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(watcher_->subscribe(kAllFileChangeEvents, recorder_.sink()));
        // subscribe() returns before the folder is watched, so a change made at once could be
        // reported differently. The wait also drops the probe files' records, and a test starts
        // with an empty queue.
        ASSERT_TRUE(testing::awaitWatching(recorder_, device_, "My Documents", u"\\My Documents"));
    }
    TempDevice device_;
    ChangeRecorder recorder_;
    // Declared last so that it is destroyed first, while the recorder that its sink points to and
    // the watched folders still exist.
    std::unique_ptr<ChangeNotifications> watcher_ = createHostChangeNotifications(device_.root());
};

TEST_F(ChangeNotificationsTest, FileLifeGivesCreateUpdateRenameDelete)
{
    device_.writeFile("My Documents/a.doc", "text");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\My Documents\\a.doc", u""}));
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateItem), u"\\My Documents\\a.doc", u""}));
    // The file moves between two watched folders, yet one record with both paths is expected, not
    // a delete and a create.
    std::filesystem::rename(device_.host() / "My Documents" / "a.doc", device_.host() / "b.doc");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::renameItem), u"\\My Documents\\a.doc", u"\\b.doc"}));
    std::filesystem::remove(device_.host() / "b.doc");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::deleteItem), u"\\b.doc", u""}));
}

TEST_F(ChangeNotificationsTest, MovesAcrossTheRootBorderAreCreateAndDelete)
{
    // A second device that nobody watches stands for the world outside the root, so the watcher
    // sees just one end of each move.
    const TempDevice outside;
    outside.writeFile("in.txt", "x");
    std::filesystem::rename(outside.host() / "in.txt", device_.host() / "My Documents" / "in.txt");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\My Documents\\in.txt", u""}));
    std::filesystem::rename(device_.host() / "My Documents" / "in.txt", outside.host() / "out.txt");
    // As next() skips nothing, this also shows that the move in gave a create without an update
    // after it.
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::deleteItem), u"\\My Documents\\in.txt", u""}));
}

TEST_F(ChangeNotificationsTest, NewAndRenamedFoldersAreWatched)
{
    std::filesystem::create_directory(device_.host() / "New");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::makeDir), u"\\New", u""}));
    std::filesystem::rename(device_.host() / "New", device_.host() / "Renamed");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::renameFolder), u"\\New", u"\\Renamed"}));
    // Waits until the folder reports under its new name and drops the probes' records, so that the
    // exact sequence below can be checked.
    ASSERT_TRUE(testing::awaitWatching(recorder_, device_, "Renamed", u"\\Renamed"));
    device_.writeFile("Renamed/x.txt", "");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\Renamed\\x.txt", u""}));
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateItem), u"\\Renamed\\x.txt", u""}));
    ::chmod((device_.host() / "Renamed").c_str(), 0700);
    // Changing the permissions of a folder counts as an update of the folder itself.
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateDir), u"\\Renamed", u""}));
}

// The first walk runs on the watcher's thread after subscribe() has returned; files that were
// written before their folder's watch was in place are reported all the same.
TEST(ChangeNotifications, FilesWrittenAsTheSubscriptionBeginsAreReported)
{
    const TempDevice device;
    constexpr int kFolders = 200;
    for (int index = 0; index < kFolders; ++index) {
        device.writeFile("My Documents/f" + std::to_string(index) + "/new.txt", "x");
    }
    ChangeRecorder recorder;
    auto watcher = createHostChangeNotifications(device.root());
    ASSERT_TRUE(watcher->subscribe(kAllFileChangeEvents, recorder.sink()));
    // A set counts a path once even if it is reported twice, so the loop ends only when 200
    // different paths have come.
    std::set<std::u16string> reported;
    while (reported.size() < kFolders) {
        const auto change = recorder.next();
        // next() gives up after ten seconds without a change, so a lost file fails the test
        // instead of hanging it.
        ASSERT_TRUE(change.has_value()) << reported.size() << " reported";
        if (change->eventId == id(FileChangeEvent::create)) {
            reported.insert(change->item1);
        }
    }
    EXPECT_TRUE(reported.contains(u"\\My Documents\\f7\\new.txt"));
}

// subscribe() returns while the watcher's thread is still walking: here it stands in the sink
// with the first file it found.
TEST(ChangeNotifications, SubscribeReturnsBeforeTheFirstWalkEnds)
{
    const TempDevice device;
    for (int index = 0; index < 20; ++index) {
        device.writeFile("My Documents/f" + std::to_string(index) + "/new.txt", "x");
    }
    ChangeRecorder recorder;
    auto watcher = createHostChangeNotifications(device.root());
    bool subscribed = false;
    // The subscription itself causes the delivery that is held. If subscribe() waited for the walk
    // it would never return here, since the sink goes on only after release() below.
    EXPECT_TRUE(recorder.holdNextDelivery([&] { subscribed = watcher->subscribe(kAllFileChangeEvents, recorder.sink()); }));
    EXPECT_TRUE(subscribed);
    recorder.release();
}

TEST_F(ChangeNotificationsTest, WhatANewFolderAlreadyHoldsIsReported)
{
    // The inner folder and the file may exist before the outer folder is watched. How many other
    // records come first depends on timing, hence awaits().
    std::filesystem::create_directories(device_.host() / "My Documents" / "a" / "b");
    device_.writeFile("My Documents/a/b/inner.txt", "x");
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::create), u"\\My Documents\\a\\b\\inner.txt", u""}));
}

TEST_F(ChangeNotificationsTest, WhatAFolderMovedInHoldsIsReported)
{
    const TempDevice outside;
    outside.writeFile("unpacked/top.txt", "x");
    outside.writeFile("unpacked/deeper/inner.txt", "x");
    // The whole tree arrives by one rename, so the files in it cause no events of their own and
    // must be found by looking into the folder.
    std::filesystem::rename(outside.host() / "unpacked", device_.host() / "My Documents" / "unpacked");
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::makeDir), u"\\My Documents\\unpacked", u""}));
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::create), u"\\My Documents\\unpacked\\top.txt", u""}));
    // awaits() discards what it passes over, so these three checks also require this order.
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::create), u"\\My Documents\\unpacked\\deeper\\inner.txt", u""}));
    // A file written afterwards shows that the deeper folder is watched too, not just listed once.
    device_.writeFile("My Documents/unpacked/deeper/later.txt", "x");
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::create), u"\\My Documents\\unpacked\\deeper\\later.txt", u""}));
}

TEST_F(ChangeNotificationsTest, FolderMovedOutOfTheRootIsNoLongerWatched)
{
    const TempDevice outside;
    std::filesystem::create_directory(device_.host() / "My Documents" / "Sub");
    ASSERT_TRUE(recorder_.awaits({id(FileChangeEvent::makeDir), u"\\My Documents\\Sub", u""}));
    std::filesystem::rename(device_.host() / "My Documents" / "Sub", outside.host() / "Sub");
    ASSERT_TRUE(recorder_.awaits({id(FileChangeEvent::removeDir), u"\\My Documents\\Sub", u""}));
    // A kernel watch stays with a folder when it is moved, so this write would still be reported
    // if the watch had not been dropped.
    outside.writeFile("Sub/written-outside.txt", "x");
    device_.writeFile("marker", "");
    const auto next = recorder_.next();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, (Change{id(FileChangeEvent::create), u"\\marker", u""}));
}

// The reader is held while more events arrive than the kernel queues: the overflow is said
// once, the tree is walked again, and a folder made meanwhile is watched.
TEST_F(ChangeNotificationsTest, QueueOverflowRenewsTheWatches)
{
    std::size_t queueLimit = 16384;
    // If the limit cannot be read, the value set above stays.
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLimit;
    if (queueLimit > 100000) {
        GTEST_SKIP() << "the kernel queues too many events to overflow here";
    }
    const RecordingDebugOutput debug;
    // While its thread stands in the sink, the watcher reads nothing and the kernel's queue fills
    // up.
    ASSERT_TRUE(recorder_.holdNextDelivery([&] { device_.writeFile("My Documents/first.txt", ""); }));
    const std::filesystem::path documents = device_.host() / "My Documents";
    // For a limit of 16384 this makes 8292 files and thus 16584 events, 200 more than fit.
    for (std::size_t index = 0; index < queueLimit / 2 + 100; ++index) {
        std::ofstream(documents / ("burst-" + std::to_string(index)));  // create and close: two events
    }
    // The queue is full by now, so the event for this folder is lost and only a new walk can find
    // it.
    std::filesystem::create_directory(documents / "During");
    recorder_.release();

    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::makeDir), u"\\My Documents\\During", u""}));
    const std::string said = wideToUtf8(debug.text());
    EXPECT_NE(said.find("overflowed"), std::string::npos) << said;
    device_.writeFile("My Documents/During/after.txt", "x");
    EXPECT_TRUE(recorder_.awaits({id(FileChangeEvent::create), u"\\My Documents\\During\\after.txt", u""}));
    // The text is compared with the copy taken above, so a second message would show as a
    // difference.
    EXPECT_EQ(wideToUtf8(debug.text()), said);  // said once
}

TEST_F(ChangeNotificationsTest, StateFolderIsNeverReported)
{
    device_.root().stateFolder();
    std::ofstream(device_.root().stateFolder() / "registry.txt") << "x";
    // Written after the state file, so a record about that file would have come before this one.
    device_.writeFile("marker", "");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\marker", u""}));
}

TEST(ChangeNotifications, MissingRootIsRefused)
{
    // Outlives the device below, whose folder is gone when the inner scope ends.
    std::optional<DeviceRoot> gone;
    {
        const TempDevice device;
        gone.emplace(device.host());
    }
    auto watcher = createHostChangeNotifications(*gone);
    EXPECT_FALSE(watcher->subscribe(kAllFileChangeEvents, [](FileChangeRecord* record) { releaseFileChange(record); }));
}

}  // namespace
}  // namespace lumera::platform
