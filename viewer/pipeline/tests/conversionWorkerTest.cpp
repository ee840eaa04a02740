// The worker and the feeder, one round at a time on the test's thread, with a converter that
// only pretends to run.
#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/ChangeNotifications.h"
#include "platform/Processes.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/platformConstants.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace lumera::pipeline {
namespace {

// Nothing happens here between rounds: runOnce is called by hand, the launcher only records a
// start, and a converter ends when a test says so. Most tests go from startOne to finishWith, then
// look at the entry's status and at the part and cache files.
class ConversionWorkerTest : public PipelineTest {
protected:
    ConversionWorker& worker() { return pipeline().worker(); }

    // Queues a listed document and lets the worker start its converter.
    std::u16string startOne(const std::string& name)
    {
        // Offering puts the document on the list, and queueing it directly makes these tests
        // independent of a feeder pass. The round starts it only if a converter slot is free and
        // the file is not held back.
        const std::u16string path = writeDocument(name);
        pipeline().offerPath(path);
        pipeline().queue().queue(path);
        worker().runOnce();
        return path;
    }

    // The last started converter writes text to its output and ends with exitCode; the worker
    // sees it end.
    void finishWith(const std::u16string& path, const std::string& text, std::uint32_t exitCode = 0)
    {
        // The order matters: the round that sees the converter end also decides what becomes of
        // its part file, so the text must be there before that round.
        writeDeviceFile(partFilePath(kTestDataFolder, path), text);
        launcher.finishLast(exitCode);
        worker().runOnce();
    }

    bool hasCacheFile(const std::u16string& path)
    {
        return files->exists(cacheFilePath(kTestDataFolder, path));
    }

    // Moves a document's modification time by seconds.
    void touch(const std::string& name, int seconds)
    {
        // The shift is relative to the file's present time, so repeated calls add up. It goes
        // through the host file because that is where the device root keeps its documents.
        const auto host = device.host() / "My Documents" / name;
        std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) +
                                                   std::chrono::seconds(seconds));
    }

    // Runs rounds until one has looked at the converter after it ran for seconds.
    void runFor(std::uint32_t seconds)
    {
        // The condition is read before the round, so the last round starts at or after the given
        // second. The rounds themselves must move the clock, or this would not end. The unsigned
        // difference holds across a wrap: from 0xFFFFF000 to 0x400 is 5120 ms.
        bool last = false;
        while (!last) {
            last = instantClock.tickCount() - launcherStartTick >= seconds * 1000;
            worker().runOnce();
        }
    }

    // The tick runFor counts from. A test whose clock has already moved when its slow converter
    // starts must set this first, or the earlier time would count as running time.
    std::uint32_t launcherStartTick = 0;
};

TEST_F(ConversionWorkerTest, StartsFlatdocFromTheDataFolderWritingItsPartFile)
{
    const std::u16string path = startOne("report.doc");
    ASSERT_EQ(launcher.starts().size(), 1u);
    EXPECT_EQ(launcher.lastStart()->program, u"\\Program Files\\Lumera\\flatdoc.exe");
    // The command line begins at the first argument; the program is handed over separately and not
    // repeated here.
    EXPECT_EQ(launcher.lastStart()->commandLine,
              u"-u \"" + path + u"\" \"" + partFilePath(kTestDataFolder, path) + u"\"");
    EXPECT_EQ(pipeline().states().status(path).state, EntryState::converting);
}

TEST_F(ConversionWorkerTest, APartFileBecomesTheCacheFileOnlyWhenTheConverterEndsWell)
{
    // Three endings are told apart: status 0 with text gives a cache file, status 0 with an empty
    // part file gives noText, and any text left by a run with status 255 is thrown away, since it
    // may be cut short.
    const std::u16string good = startOne("good.doc");
    finishWith(good, "the text\n");
    EXPECT_EQ(readDeviceFile(cacheFilePath(kTestDataFolder, good)), "the text\n");
    EXPECT_FALSE(files->exists(partFilePath(kTestDataFolder, good)));
    EXPECT_EQ(pipeline().states().status(good).state, EntryState::converted);

    const std::u16string empty = startOne("empty.doc");
    finishWith(empty, "");
    EXPECT_EQ(pipeline().states().status(empty).state, EntryState::noText);

    platform::RecordingDebugOutput debug;
    const std::u16string cut = startOne("cut.doc");
    finishWith(cut, "half of it", 255);
    EXPECT_FALSE(hasCacheFile(cut));
    EXPECT_FALSE(files->exists(partFilePath(kTestDataFolder, cut)));
    const EntryStatus status = pipeline().states().status(cut);
    EXPECT_EQ(status.state, EntryState::failed);
    EXPECT_EQ(status.reason, u"flatdoc ended with status 255");
    EXPECT_EQ(debug.warnings(), u"cannot convert " + cut + u": flatdoc ended with status 255\n");
}

TEST_F(ConversionWorkerTest, TheWindowIsToldOfEachStateAndOfEveryRowAfterARefill)
{
    const std::u16string good = startOne("good.doc");
    finishWith(good, "text\n");
    const std::u16string bad = startOne("bad.doc");
    finishWith(bad, "", 2);
    const std::vector<std::u16string> changes = window.statusChanges();
    // The last time each was told (a refill tells the rows as they stand when it runs).
    const auto seen = [&](const std::u16string& change) {
        // Turns a reverse search into a forward index: with five changes and the last match at
        // index 3, rend() minus the iterator is 4, less one is 3. A change that was never told
        // gives -1, which fails as the later of the two.
        return changes.rend() - std::find(changes.rbegin(), changes.rend(), change) - 1;
    };
    EXPECT_LT(seen(good + u": converting"), seen(good + u": converted"));
    EXPECT_LT(seen(bad + u": converting"), seen(bad + u": failed: flatdoc ended with status 2"));
    EXPECT_EQ(changes.back(), bad + u": failed: flatdoc ended with status 2");

    // The refill runs on the window thread, and statusChanges() reads through the same queue, so
    // anything the refill posted there has run before the rows are compared. The last two changes
    // are then one per listed document, in list order.
    window.onWindowThread([&] { pipeline().list().refreshFileListBox(); });
    const std::vector<std::u16string> rows = window.statusChanges();
    EXPECT_EQ(std::vector<std::u16string>(rows.end() - 2, rows.end()),
              (std::vector<std::u16string>{good + u": converted", bad + u": failed: flatdoc ended with status 2"}));
}

// What the converter writes to its standard error is debug output; only a failure is said on
// standard error, once, on one line that quotes the converter's last word.
TEST_F(ConversionWorkerTest, AFailureIsOneWarningLineQuotingTheConvertersLastWord)
{
    platform::RecordingDebugOutput debug;
    const std::u16string good = startOne("good.html");
    launcher.writeErrorOfLast("cannot initialize plugin\nA Title\n");
    finishWith(good, "text\n");
    EXPECT_EQ(debug.warnings(), u"");
    // Each line of the converter's standard error gets the program's name in front. With status 0
    // they stay debug text and no warning is written.
    EXPECT_EQ(debug.text(), u"flatdoc.exe: cannot initialize plugin\nflatdoc.exe: A Title\n");

    const std::u16string bad = startOne("bad.doc");
    launcher.writeErrorOfLast("cannot initialize plugin\nunexpected end of file\n");
    finishWith(bad, "", 1);
    // The quoted word belongs to the warning line only; the reason kept with the entry leaves it
    // out. Of the two lines written, the later one is quoted below.
    EXPECT_EQ(pipeline().states().status(bad).reason, u"flatdoc ended with status 1");

    const std::u16string quiet = startOne("quiet.doc");
    finishWith(quiet, "", 2);

    // Earlier rounds may have moved the clock, so the 91 seconds are counted from just before this
    // converter starts.
    launcherStartTick = instantClock.tickCount();
    const std::u16string slow = startOne("slow.doc");
    launcher.writeErrorOfLast("stuck\n");
    runFor(91);
    EXPECT_EQ(debug.warnings(),
              u"cannot convert " + bad + u": flatdoc ended with status 1 (\"unexpected end of file\")\n" +
                  u"cannot convert " + quiet + u": flatdoc ended with status 2\n" + u"cannot convert " + slow +
                  u": stopped after 91 s (\"stuck\")\n");
}

TEST_F(ConversionWorkerTest, AConverterThatLeavesNoOutputFails)
{
    const std::u16string path = startOne("unwritable.doc");
    // No part file is written at all, which is not the same as an empty one: an empty output with
    // status 0 means noText, a missing one is a failure even with status 0.
    launcher.finishLast(0);
    worker().runOnce();
    EXPECT_FALSE(hasCacheFile(path));
    EXPECT_EQ(pipeline().states().status(path).reason, u"the cache file cannot be written");
}

TEST_F(ConversionWorkerTest, HostileNamesStayOneArgumentEach)
{
    for (const char* name : platform::kHostileFileNames) {
        SCOPED_TRACE(name);
        writeDocument(name);
        // The path is asked of the device root, since the name on the device may differ from the
        // host's.
        const std::u16string path =
            *device.root().devicePath(device.host() / "My Documents" / name);
        if (path.find(u'"') != std::u16string::npos) {
            continue;  // a device name cannot hold a quote; the device root maps it to another character
        }
        pipeline().queue().queue(path);
        worker().runOnce();
        ASSERT_FALSE(launcher.starts().empty());
        // Splitting the line again must give exactly three arguments; a name that broke out of its
        // quotes would give more, or different ones.
        EXPECT_EQ(platform::splitCommandLine(launcher.lastStart()->commandLine),
                  (std::vector<std::u16string>{u"-u", path, partFilePath(kTestDataFolder, path)}));
        // Frees the only converter slot, without which the next name would stay queued and
        // lastStart() would still be this one.
        launcher.finishLast(0);
        worker().runOnce();
    }
}

TEST_F(ConversionWorkerTest, OneConverterRunsAtATimeWhenOneIsAllowed)
{
    startOne("a.doc");
    pipeline().queue().queue(writeDocument("b.doc"));
    // None of these rounds sees the first converter end, so b.doc has to stay in the queue through
    // all ten.
    for (int i = 0; i < 10; ++i) {
        worker().runOnce();
    }
    EXPECT_EQ(launcher.starts().size(), 1u);
    launcher.finishLast(0);
    // One round both notices the end and fills the free slot. The first run left no output and so
    // failed, which frees its slot just the same.
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 2u);
}

// One row sets the clock at the start, how many other files wait, how long the converter runs and
// whether it must be stopped by then. Together the rows fix the limits: a run may last 30 seconds
// while others wait and 90 when alone, and is stopped in the second after.
struct LimitCase {
    const char* name;
    std::uint32_t startTick;
    int otherQueuedFiles;
    std::uint32_t runSeconds;
    bool stopped;
};

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

class ConverterLimit : public ConversionWorkerTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(ConverterLimit, StopsALongRunWithMinusOne)
{
    const LimitCase& row = GetParam();
    // An unsigned difference, so the clock reaches startTick exactly from wherever it stands,
    // going through zero if need be.
    instantClock.advance(row.startTick - instantClock.tickCount());
    launcherStartTick = row.startTick;
    startOne("slow.doc");
    // Queued after the slow converter has started: it already holds the one slot, so these can
    // only wait and thereby shorten its limit.
    for (int i = 0; i < row.otherQueuedFiles; ++i) {
        pipeline().queue().queue(writeDocument("waiting" + std::to_string(i) + ".doc"));
    }
    runFor(row.runSeconds);
    // The first start is the slow one. Once it is stopped, a waiting file may start and would be
    // what lastStart() returns.
    const auto converter = launcher.starts().front();
    EXPECT_EQ(converter->terminatedWith.has_value(), row.stopped);
    if (row.stopped) {
        EXPECT_EQ(*converter->terminatedWith, kStoppedConverterExitCode);
        EXPECT_TRUE(converter->released);
    }
}

// 0xFFFFF000 is 4096 ms before the tick counter wraps, so after 60 seconds it reads 55904, less
// than at the start. The elapsed time comes out right only as an unsigned difference, which is why
// both a run that goes on and a stopped one are tried across the wrap.
INSTANTIATE_TEST_SUITE_P(
    Limits, ConverterLimit,
    testing::Values(LimitCase{"othersWaitIn31stSecond", 0, 2, 31, true},
                    LimitCase{"othersWaitIn30thSecond", 0, 2, 30, false},
                    LimitCase{"oneWaitsIn31stSecond", 0, 1, 31, true},
                    LimitCase{"aloneMayRun90Seconds", 0, 0, 90, false},
                    LimitCase{"aloneStoppedIn91stSecond", 0, 0, 91, true},
                    LimitCase{"acrossTheCountersWrap", 0xFFFFF000u, 0, 60, false},
                    LimitCase{"stoppedAcrossTheCountersWrap", 0xFFFFF000u, 0, 91, true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(ConversionWorkerTest, AStoppedRunLeavesNoCacheFileAndIsHeldBackUntilItsFileChanges)
{
    platform::RecordingDebugOutput debug;
    const std::u16string path = startOne("slow.doc");
    // Gives the stopped run something to leave behind, so that the check below shows the part file
    // being removed.
    writeDeviceFile(partFilePath(kTestDataFolder, path), "partial");
    runFor(91);
    EXPECT_FALSE(files->exists(partFilePath(kTestDataFolder, path)));
    EXPECT_FALSE(hasCacheFile(path));
    EXPECT_EQ(pipeline().states().status(path).reason, u"stopped after 91 s");

    // Held back: queued again, it is passed over.
    pipeline().queue().queue(path);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 1u);

    // Changed, it is tried again; it fails the same way, but that is said once per change.
    touch("slow.doc", 5);
    pipeline().queue().queue(path);
    worker().runOnce();
    ASSERT_EQ(launcher.starts().size(), 2u);
    launcher.finishLast(1);
    worker().runOnce();
    touch("slow.doc", 0);
    EXPECT_EQ(debug.warnings(), u"cannot convert " + path + u": stopped after 91 s\n" +
                                    u"cannot convert " + path + u": flatdoc ended with status 1\n");
}

TEST_F(ConversionWorkerTest, AFailedFileIsTriedAgainAfterTheRetryTime)
{
    const std::u16string path = startOne("fails.doc");
    launcher.finishLast(1);
    worker().runOnce();
    pipeline().queue().queue(path);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 1u);
    // The document is not touched, so only the passing of time can end the hold; the round before
    // this one showed that queueing alone does not.
    instantClock.advance(kRetryAfterFailureMs);
    pipeline().queue().queue(path);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 2u);
}

TEST_F(ConversionWorkerTest, AStaleCacheFileIsRenewedAndOneOfAnEarlierRunKept)
{
    const std::u16string kept = writeDocument("kept.doc");
    writeDeviceFile(cacheFilePath(kTestDataFolder, kept), "from an earlier run\n");
    // The times decide: this document becomes a minute older than its cache file and stale.doc a
    // minute newer, so only the second needs a run.
    touch("kept.doc", -60);
    const std::u16string stale = writeDocument("stale.doc");
    writeDeviceFile(cacheFilePath(kTestDataFolder, stale), "old text\n");
    touch("stale.doc", 60);
    for (const std::u16string& path : {kept, stale}) {
        pipeline().offerPath(path);
        pipeline().queue().queue(path);
    }
    // One round passes over kept.doc and goes on to start stale.doc. That is also why finishWith
    // below, which ends the latest start, ends the run for stale.doc.
    worker().runOnce();
    ASSERT_EQ(launcher.starts().size(), 1u);
    finishWith(stale, "new text\n");
    EXPECT_EQ(readDeviceFile(cacheFilePath(kTestDataFolder, stale)), "new text\n");
    EXPECT_EQ(readDeviceFile(cacheFilePath(kTestDataFolder, kept)), "from an earlier run\n");
    EXPECT_EQ(pipeline().states().status(kept).state, EntryState::converted);
}

TEST_F(ConversionWorkerTest, ADocumentChangedWhileItConvertsIsConvertedAgain)
{
    const std::u16string path = startOne("edited.doc");
    // Changed after the start, so the text about to be finished belongs to the earlier state of
    // the document.
    touch("edited.doc", 10);
    finishWith(path, "the text before the edit\n");
    // The test does not queue the document again; the worker has to, having seen that its time is
    // no longer the one the run began with.
    worker().runOnce();
    ASSERT_EQ(launcher.starts().size(), 2u);
    finishWith(path, "the text after it\n");
    // The second run must settle it. The document's time was moved 10 seconds ahead and may still
    // be later than the new cache file's, yet that must not bring a third run.
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 2u);
    EXPECT_EQ(readDeviceFile(cacheFilePath(kTestDataFolder, path)), "the text after it\n");
}

// Cleared from the list while it converts and offered again: one part file has one writer.
TEST_F(ConversionWorkerTest, AFileNeverHasTwoConvertersAtOnce)
{
    // With two converters allowed, a free slot is there, so only the rule of one run per file can
    // hold the second start back.
    converters = 2;
    const std::u16string path = startOne("a.doc");
    window.onWindowThread([&] { pipeline().list().clear(); });
    pipeline().offerPath(path);
    pipeline().queue().queue(path);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 1u);
    finishWith(path, "text\n");
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 1u);  // unchanged: the one run's text is its text
    EXPECT_EQ(pipeline().states().status(path).state, EntryState::converted);
}

TEST_F(ConversionWorkerTest, UpToFourConvertersRunSideBySide)
{
    converters = 4;
    for (int i = 0; i < 6; ++i) {
        const std::u16string path = writeDocument(std::to_string(i) + ".doc");
        pipeline().offerPath(path);
        pipeline().queue().queue(path);
    }
    // A single round fills all four slots and leaves 6 - 4 = 2 files queued.
    worker().runOnce();
    EXPECT_EQ(worker().runningConverters(), 4);
    EXPECT_EQ(pipeline().queue().queuedCount(), 2);
    // Ends the second converter, not the latest as finishLast would: a slot in the middle must be
    // noticed and filled too, making 4 + 1 = 5 starts.
    launcher.starts()[1]->exitStatus = 1;
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 5u);
}

TEST_F(ConversionWorkerTest, AConverterThatCannotStartTakesTheFileOffTheListSilently)
{
    const std::u16string kept = writeDocument("kept.doc");
    pipeline().offerPath(kept);
    // Must come before startOne, whose round makes the start that is to fail.
    launcher.failNextStart();
    const std::u16string path = startOne("missing-converter.doc");
    // Only the file that could not start goes, from the list and from the list box alike; its
    // neighbour stays.
    EXPECT_EQ(pipeline().list().entries(), std::vector<std::u16string>{kept});
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{kept});
    EXPECT_TRUE(window.messageBoxes().empty());
}

using QueueFeederTest = PipelineTest;

TEST_F(QueueFeederTest, QueuesListedFilesThatNeedARunAndTakesVanishedOnesOffTheList)
{
    const std::u16string first = writeDocument("first.txt");
    const std::u16string gone = writeDocument("gone.txt");
    const std::u16string converted = writeDocument("converted.txt");
    const std::u16string last = writeDocument("last.txt");
    writeDeviceFile(cacheFilePath(kTestDataFolder, converted), "text\n");
    for (const std::u16string& path : {first, gone, converted, last}) {
        pipeline().offerPath(path);
    }
    // Deleted after it was offered, so it is on the list and the pass itself has to find it
    // missing.
    std::filesystem::remove(device.host() / "My Documents" / "gone.txt");

    const std::uint32_t before = instantClock.tickCount();
    pipeline().feedOnePass();
    EXPECT_EQ(instantClock.tickCount() - before, kFeederPassPauseMs);  // no pause per entry
    EXPECT_EQ(pipeline().list().entries(), (std::vector<std::u16string>{first, converted, last}));
    EXPECT_EQ(shownFiles(), (std::vector<std::u16string>{first, converted, last}));
    // Of the four offered, gone.txt has left the list and converted.txt has its cache file, which
    // leaves first.txt and last.txt.
    EXPECT_EQ(pipeline().queue().queuedCount(), 2);
}

TEST_F(QueueFeederTest, TheSweepFindsAFileDeletedWithoutANotification)
{
    std::vector<std::u16string> paths;
    for (std::size_t i = 0; i < 3 * kFeederSweepEntries; ++i) {
        paths.push_back(writeDocument(std::to_string(i) + ".txt"));
        pipeline().offerPath(paths.back());
    }
    pipeline().feedOnePass();
    // This entry lies in the last third of a list three sweeps long, so finding it takes more than
    // one sweep's worth of entries from the top.
    std::filesystem::remove(device.host() / "My Documents" / (std::to_string(2 * kFeederSweepEntries + 1) + ".txt"));
    // Four passes of kFeederSweepEntries each cover more than the three lots listed, wherever the
    // sweep stands. The loop ends early once the count drops.
    for (int pass = 0; pass < 4 && pipeline().list().count() == static_cast<int>(paths.size()); ++pass) {
        pipeline().feedOnePass();
    }
    EXPECT_EQ(pipeline().list().count(), static_cast<int>(paths.size()) - 1);
}

// Touched (its times changed, no write): the notification sends the feeder to it at once, long
// before its sweep would.
TEST_F(QueueFeederTest, ADocumentWhoseTimesChangeIsLookedAtWhenItsNotificationComes)
{
    // Puts four sweeps' worth of entries ahead of the touched one, so the sweep is not what brings
    // the feeder to it in the next pass.
    for (std::size_t i = 0; i < 4 * kFeederSweepEntries; ++i) {
        pipeline().offerPath(writeDocument(std::to_string(i) + ".txt"));
    }
    const std::u16string touched = writeDocument("touched.txt");
    writeDeviceFile(cacheFilePath(kTestDataFolder, touched), "text\n");
    pipeline().offerPath(touched);
    pipeline().feedOnePass();
    // The queue is emptied so that whatever is taken at the end was queued after the change, not
    // by the first pass.
    pipeline().queue().remove(touched);
    while (pipeline().queue().queuedCount() > 0) {
        std::u16string taken;
        pipeline().queue().takeNext(taken);
    }
    const auto host = device.host() / "My Documents" / "touched.txt";
    // A minute later than before makes the document newer than its cache file, so it needs a run
    // again.
    std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) + std::chrono::seconds(60));
    pipeline().handleFileChange({static_cast<std::uint32_t>(platform::FileChangeEvent::attributes), touched, {}});
    pipeline().feedOnePass();
    std::u16string next;
    ASSERT_TRUE(pipeline().queue().takeNext(next));
    EXPECT_EQ(next, touched);
}

TEST_F(QueueFeederTest, TheSelectedFileGoesFirst)
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(writeDocument(std::to_string(i) + ".txt"));
        pipeline().offerPath(paths.back());
    }
    pipeline().feedOnePass();
    // After the first pass all five wait in list order, so paths[0] would be next. Selecting
    // paths[3] and one more pass must bring it ahead of the three before it.
    window.onWindowThread([&] { pipeline().startTextDisplay(paths[3]); });
    pipeline().feedOnePass();
    std::u16string next;
    ASSERT_TRUE(pipeline().queue().takeNext(next));
    EXPECT_EQ(next, paths[3]);
}

}  // namespace
}  // namespace lumera::pipeline
