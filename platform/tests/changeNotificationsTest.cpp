#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ChangeNotifications.h"
#include "TempDevice.h"
#include "changeRecorder.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

using testing::Change;
using testing::ChangeRecorder;
using testing::id;

class ChangeNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(watcher_->subscribe(kAllFileChangeEvents, recorder_.sink())); }
    TempDevice device_;
    ChangeRecorder recorder_;
    std::unique_ptr<ChangeNotifications> watcher_ = createHostChangeNotifications(device_.root());
};

TEST_F(ChangeNotificationsTest, FileLifeGivesCreateUpdateRenameDelete)
{
    device_.writeFile("My Documents/a.doc", "text");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\My Documents\\a.doc", u""}));
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateItem), u"\\My Documents\\a.doc", u""}));
    std::filesystem::rename(device_.host() / "My Documents" / "a.doc", device_.host() / "b.doc");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::renameItem), u"\\My Documents\\a.doc", u"\\b.doc"}));
    std::filesystem::remove(device_.host() / "b.doc");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::deleteItem), u"\\b.doc", u""}));
}

TEST_F(ChangeNotificationsTest, MovesAcrossTheRootBorderAreCreateAndDelete)
{
    const TempDevice outside;
    outside.writeFile("in.txt", "x");
    std::filesystem::rename(outside.host() / "in.txt", device_.host() / "My Documents" / "in.txt");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\My Documents\\in.txt", u""}));
    std::filesystem::rename(device_.host() / "My Documents" / "in.txt", outside.host() / "out.txt");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::deleteItem), u"\\My Documents\\in.txt", u""}));
}

TEST_F(ChangeNotificationsTest, NewAndRenamedFoldersAreWatched)
{
    std::filesystem::create_directory(device_.host() / "New");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::makeDir), u"\\New", u""}));
    std::filesystem::rename(device_.host() / "New", device_.host() / "Renamed");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::renameFolder), u"\\New", u"\\Renamed"}));
    device_.writeFile("Renamed/x.txt", "");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\Renamed\\x.txt", u""}));
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateItem), u"\\Renamed\\x.txt", u""}));
    ::chmod((device_.host() / "Renamed").c_str(), 0700);
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::updateDir), u"\\Renamed", u""}));
}

TEST_F(ChangeNotificationsTest, StateFolderIsNeverReported)
{
    device_.root().stateFolder();
    std::ofstream(device_.root().stateFolder() / "registry.txt") << "x";
    device_.writeFile("marker", "");
    EXPECT_EQ(recorder_.next(), (Change{id(FileChangeEvent::create), u"\\marker", u""}));
}

TEST(ChangeNotifications, MissingRootIsRefused)
{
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
