// The watched-file list, its filter and its list-box mirror.
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/TextCase.h"

#include <filesystem>

namespace lumera::pipeline {
namespace {

using WatchedFileListTest = PipelineTest;

// Four offers leave two entries: the second and the fourth differ from an earlier one only in
// case, the accented letter included. Each offer still returns true, so an accepted path is not
// necessarily a new entry. find() ignores case in the same way.
TEST_F(WatchedFileListTest, PathsEqualWithoutRegardToCaseAreListedOnceInTheirFirstForm)
{
    WatchedFileList& list = pipeline().list();
    writeDeviceFile(u"\\my documents\\notes.DOC", "");  // a refill keeps existing files only
    writeDeviceFile(u"\\My Documents\\\u00c9t\u00c9.doc", "");
    EXPECT_TRUE(pipeline().offerPath(u"\\my documents\\notes.DOC"));
    EXPECT_TRUE(pipeline().offerPath(u"\\My Documents\\Notes.doc"));
    EXPECT_TRUE(pipeline().offerPath(u"\\My Documents\\\u00c9t\u00c9.doc"));
    EXPECT_TRUE(pipeline().offerPath(u"\\my documents\\\u00e9t\u00e9.doc"));
    EXPECT_EQ(list.entries(),
              (std::vector<std::u16string>{u"\\my documents\\notes.DOC", u"\\My Documents\\\u00c9t\u00c9.doc"}));
    EXPECT_EQ(list.find(u"\\MY DOCUMENTS\\NOTES.doc"), 0);
    EXPECT_EQ(list.find(u"\\My Documents\\other.doc"), -1);
}

TEST_F(WatchedFileListTest, TheNewcomerToAFullListPushesOutTheOldestEntry)
{
    // Existing files, so that no refill takes them off.
    WatchedFileList& list = pipeline().list();
    std::vector<std::u16string> paths;
    // Makes one path more than the list has slots. The loop below adds all but the last, which is
    // kept back as the newcomer.
    for (std::size_t i = 0; i <= kWatchedFileSlots; ++i) {
        paths.push_back(writeDocument("f" + std::to_string(i)));
    }
    for (std::size_t i = 0; i < kWatchedFileSlots; ++i) {
        // Asserted rather than expected, since the index checks further down mean nothing unless
        // the list is exactly full.
        ASSERT_TRUE(list.add(paths[i]));
    }
    // If the lower-case form counted as new, the full list would push out paths[0], and the next
    // check would fail. The index 7 needs more than seven slots.
    EXPECT_TRUE(list.add(platform::toLowerCase(paths[7])));  // listed already: nothing moves
    EXPECT_EQ(list.find(paths[0]), 0);
    EXPECT_TRUE(list.add(paths.back()));
    EXPECT_EQ(list.count(), static_cast<int>(kWatchedFileSlots));
    // The oldest entry left from the front and the rest moved down by one: paths[1] goes from
    // index 1 to 0, and the newcomer takes the last index.
    EXPECT_EQ(list.find(paths[0]), -1);
    EXPECT_EQ(list.find(paths[1]), 0);
    EXPECT_EQ(list.find(paths.back()), static_cast<int>(kWatchedFileSlots) - 1);
    // Being pushed out costs a path its entry only; the document stays on the device.
    EXPECT_TRUE(files->exists(paths[0]));
}

TEST_F(WatchedFileListTest, ShortLivedFilesLeaveTheListAtTheRefillThatFindsThemGone)
{
    for (int i = 0; i < 1100; ++i) {
        const std::string name = "~lock" + std::to_string(i);
        // The file exists when it is offered and is gone a line later, so the list holds a dead
        // path until a refill checks it.
        pipeline().offerPath(writeDocument(name));
        std::filesystem::remove(device.host() / "My Documents" / name);
        if (i % 100 == 0) {
            shownFiles();  // the window thread refills now and then, as it gets to it
        }
    }
    // The loop last asked for the shown files at i = 1000, so the 99 names from ~lock1001 to
    // ~lock1099 may still be listed here. The refill behind the next check has to drop them and
    // keep the document.
    const std::u16string document = writeDocument("report.doc");
    pipeline().offerPath(document);
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{document});
    EXPECT_EQ(pipeline().list().entries(), std::vector<std::u16string>{document});
}

TEST_F(WatchedFileListTest, RemovalKeepsTheOthersInOrder)
{
    WatchedFileList& list = pipeline().list();
    for (const char16_t* path : {u"\\a", u"\\b", u"\\c"}) {
        writeDeviceFile(path, "");
        list.add(path);
    }
    // A path that is not listed gives false and changes nothing, whereas \B takes out \b because
    // removal ignores case as well.
    EXPECT_FALSE(list.remove(u"\\d"));
    EXPECT_TRUE(list.remove(u"\\B"));
    EXPECT_EQ(list.entries(), (std::vector<std::u16string>{u"\\a", u"\\c"}));
}

TEST_F(WatchedFileListTest, ListBoxShowsTheExistingEntriesInListOrder)
{
    const std::u16string first = writeDocument("first.txt");
    const std::u16string second = writeDocument("second.txt");
    const std::u16string third = writeDocument("third.txt");
    // The order of offering is neither that of the names nor that of creation, so a list box that
    // sorted its entries would fail the check.
    for (const std::u16string& path : {third, first, second}) {
        pipeline().offerPath(path);
    }
    EXPECT_EQ(shownFiles(), (std::vector<std::u16string>{third, first, second}));

    std::filesystem::remove(device.host() / "My Documents" / "first.txt");
    // A deleted file is noticed by the refresh, not at the moment it goes. The refresh touches the
    // list box and so runs on the window thread; it takes the path out of the list behind the box
    // too, as the last check shows.
    window.onWindowThread([&] { pipeline().list().refreshFileListBox(); });
    EXPECT_EQ(shownFiles(), (std::vector<std::u16string>{third, second}));
    EXPECT_EQ(pipeline().list().entries(), (std::vector<std::u16string>{third, second}));
}

TEST_F(WatchedFileListTest, FoldersCountAsExisting)
{
    // A folder passes the same existence check as a document and stays listed. The pass then
    // settles it as noText and leaves nothing queued.
    pipeline().offerPath(u"\\My Documents");
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{u"\\My Documents"});
    pipeline().feedOnePass();  // never converted: it has no text
    EXPECT_EQ(pipeline().queue().queuedCount(), 0);
    EXPECT_EQ(pipeline().states().status(u"\\My Documents").state, EntryState::noText);
}

TEST_F(WatchedFileListTest, ArrivalsBeforeARefillRunAreServedByOneRefill)
{
    // The whole burst runs on the window thread and keeps it busy, so a refill, which needs that
    // thread, cannot start between two offers. The 500 arrivals must therefore share one reset of
    // the list box; a refill for each arrival would show as a higher count. The list needs at
    // least 500 slots for this.
    window.onWindowThread([&] {
        for (int i = 0; i < 500; ++i) {
            pipeline().offerPath(writeDocument("burst" + std::to_string(i) + ".txt"));
        }
    });
    EXPECT_EQ(shownFiles().size(), 500u);
    EXPECT_EQ(window.listResets(), 1);
}

TEST_F(WatchedFileListTest, ClearEmptiesListAndListBoxAndKeepsCacheFiles)
{
    const std::u16string path = writeDocument("kept.txt");
    device.writeFile("Program Files/Lumera/cached.dat", "text");
    pipeline().offerPath(path);
    // Makes sure that there is something to clear; otherwise the checks after it would pass on a
    // list that was never filled.
    ASSERT_EQ(shownFiles().size(), 1u);
    window.onWindowThread([&] { pipeline().list().clear(); });
    EXPECT_TRUE(shownFiles().empty());
    EXPECT_EQ(pipeline().list().count(), 0);
    EXPECT_TRUE(std::filesystem::exists(device.host() / "Program Files/Lumera/cached.dat"));
}

// One row of the filter table. The name becomes the last part of the test's name, so it must be
// unique and made of letters and digits only.
struct FilterCase {
    const char* name;
    std::u16string path;
    bool excluded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FilterCase& row, std::ostream* out)
{
    *out << row.name;
}

class PathFilter : public PipelineTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(PathFilter, KeepsSystemAndProgramFilesOut)
{
    writeDeviceFile(GetParam().path, "");  // a refill keeps existing files only
    // The verdict is checked in three places: the filter itself, the answer to the offer and the
    // list. As the file exists, a count of 0 can only come from the filter.
    EXPECT_EQ(pipeline().isExcludedPath(GetParam().path), GetParam().excluded);
    EXPECT_EQ(pipeline().offerPath(GetParam().path), !GetParam().excluded);
    EXPECT_EQ(pipeline().list().count(), GetParam().excluded ? 0 : 1);
}

// The rows mark the filter's edges. Lumera2 is kept out because the data folder matches as a bare
// prefix, while Other beside it passes. The data folder also matches below a storage card and in
// other case, but a folder called windows inside My Documents does not count as the system's.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathFilter,
    testing::Values(
        FilterCase{"document", u"\\My Documents\\report.doc", false},
        FilterCase{"profiles", u"\\Windows\\Profiles\\guest\\x.txt", true},
        FilterCase{"sqmSessions", u"\\WINDOWS\\System\\SQM\\Sessions\\s1", true},
        FilterCase{"activeSync", u"\\Windows\\ActiveSync\\log.txt", true},
        FilterCase{"pimVolAnywhere", u"\\Storage Card\\PIM.VOL.bak", true},
        FilterCase{"requestFile", u"\\LMREQ.DAT", true},
        FilterCase{"cacheFile", u"\\Program Files\\Lumera\\0123abcd.dat", true},
        FilterCase{"dataFolderAsPrefix", u"\\Program Files\\Lumera2\\a.doc", true},
        FilterCase{"dataFolderDeeper", u"\\Storage Card\\program files\\LUMERA\\x", true},
        FilterCase{"otherProgram", u"\\Program Files\\Other\\a.doc", false},
        FilterCase{"windowsElsewhere", u"\\My Documents\\windows\\profile.txt", false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumera::pipeline
