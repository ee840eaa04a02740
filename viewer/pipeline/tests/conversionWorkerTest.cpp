// The worker and the feeder, one round at a time on the test's thread, with a converter that
// only pretends to run.
#include "cacheNames.h"
#include "pipelineConstants.h"
#include "pipelineTestSupport.h"

#include "Processes.h"
#include "platformConstants.h"

namespace lumera::pipeline {
namespace {

class ConversionWorkerTest : public PipelineTest {
protected:
    ConversionWorker& worker() { return pipeline().worker(); }

    // Queues a listed document and lets the worker start its converter.
    std::u16string startOne(const std::string& name)
    {
        const std::u16string path = writeDocument(name);
        pipeline().offerPath(path);
        pipeline().queue().queue(path);
        worker().runOnce();
        return path;
    }

    // Runs rounds until one has looked at the converter after it ran for seconds.
    void runFor(std::uint32_t seconds)
    {
        bool last = false;
        while (!last) {
            last = instantClock.tickCount() - launcherStartTick >= seconds * 1000;
            worker().runOnce();
        }
    }

    std::uint32_t launcherStartTick = 0;
};

TEST_F(ConversionWorkerTest, StartsFlatdocFromTheDataFolderWithBothPathsQuoted)
{
    const std::u16string path = startOne("report.doc");
    ASSERT_EQ(launcher.starts().size(), 1u);
    EXPECT_EQ(launcher.lastStart()->program, u"\\Program Files\\Lumera\\flatdoc.exe");
    EXPECT_EQ(launcher.lastStart()->commandLine,
              u"-u \"" + path + u"\" \"" + cacheFilePath(kTestDataFolder, path) + u"\"");
    EXPECT_EQ(platform::splitCommandLine(launcher.lastStart()->commandLine),
              (std::vector<std::u16string>{u"-u", path, cacheFilePath(kTestDataFolder, path)}));
}

TEST_F(ConversionWorkerTest, HostileNamesStayOneArgumentEach)
{
    for (const char* name : platform::kHostileFileNames) {
        SCOPED_TRACE(name);
        writeDocument(name);
        const std::u16string path =
            *device.root().devicePath(device.host() / "My Documents" / name);
        if (path.find(u'"') != std::u16string::npos) {
            continue;  // a device name cannot hold a quote; the device root maps it to another character
        }
        pipeline().queue().queue(path);
        worker().runOnce();
        ASSERT_FALSE(launcher.starts().empty());
        EXPECT_EQ(platform::splitCommandLine(launcher.lastStart()->commandLine),
                  (std::vector<std::u16string>{u"-u", path, cacheFilePath(kTestDataFolder, path)}));
        launcher.finishLast(0);
        worker().runOnce();
    }
}

TEST_F(ConversionWorkerTest, OneConverterRunsAtATime)
{
    startOne("a.doc");
    pipeline().queue().queue(writeDocument("b.doc"));
    for (int i = 0; i < 10; ++i) {
        worker().runOnce();
    }
    EXPECT_EQ(launcher.starts().size(), 1u);
    launcher.finishLast(0);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 2u);
}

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
    instantClock.advance(row.startTick - instantClock.tickCount());
    launcherStartTick = row.startTick;
    startOne("slow.doc");
    for (int i = 0; i < row.otherQueuedFiles; ++i) {
        pipeline().queue().queue(writeDocument("waiting" + std::to_string(i) + ".doc"));
    }
    runFor(row.runSeconds);
    const auto converter = launcher.starts().front();
    EXPECT_EQ(converter->terminatedWith.has_value(), row.stopped);
    if (row.stopped) {
        EXPECT_EQ(*converter->terminatedWith, kStoppedConverterExitCode);
        EXPECT_TRUE(converter->released);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ConverterLimit,
    testing::Values(LimitCase{"busyQueueIn31stSecond", 0, 2, 31, true},
                    LimitCase{"busyQueueIn30thSecond", 0, 2, 30, false},
                    LimitCase{"oneOtherFileMayRun90Seconds", 0, 1, 90, false},
                    LimitCase{"oneOtherFileStoppedIn91stSecond", 0, 1, 91, true},
                    LimitCase{"aloneStoppedIn91stSecond", 0, 0, 91, true},
                    LimitCase{"acrossTheCountersWrap", 0xFFFFF000u, 0, 60, false},
                    LimitCase{"stoppedAcrossTheCountersWrap", 0xFFFFF000u, 0, 91, true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(ConversionWorkerTest, AStoppedRunsPartialCacheFileIsNotRetried)
{
    const std::u16string path = startOne("slow.doc");
    writeDeviceFile(cacheFilePath(kTestDataFolder, path), "partial");
    runFor(91);
    pipeline().queue().queue(path);
    for (int i = 0; i < 4; ++i) {
        worker().runOnce();
    }
    EXPECT_EQ(launcher.starts().size(), 1u);
    EXPECT_EQ(readDeviceFile(cacheFilePath(kTestDataFolder, path)), "partial");
}

TEST_F(ConversionWorkerTest, AConverterThatCannotStartTakesTheFileOffTheListSilently)
{
    const std::u16string kept = writeDocument("kept.doc");
    pipeline().offerPath(kept);
    launcher.failNextStart();
    const std::u16string path = startOne("missing-converter.doc");
    EXPECT_EQ(pipeline().list().entries(), std::vector<std::u16string>{kept});
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{kept});
    EXPECT_TRUE(window.messageBoxes().empty());
}

TEST_F(ConversionWorkerTest, ARunThatLeftNoCacheFileIsStartedAgainWhenQueuedAgain)
{
    // As when the data folder cannot be written: the converter ends and leaves nothing.
    const std::u16string path = startOne("unwritable.doc");
    launcher.finishLast(255);
    worker().runOnce();
    pipeline().queue().queue(path);
    worker().runOnce();
    EXPECT_EQ(launcher.starts().size(), 2u);
    EXPECT_EQ(pipeline().list().entries(), std::vector<std::u16string>{path});
}

using QueueFeederTest = PipelineTest;

TEST_F(QueueFeederTest, QueuesShownFilesAndTakesVanishedOnesOffTheList)
{
    const std::u16string first = writeDocument("first.txt");
    const std::u16string gone = writeDocument("gone.txt");
    const std::u16string last = writeDocument("last.txt");
    for (const std::u16string& path : {first, gone, last}) {
        pipeline().offerPath(path);
    }
    ASSERT_EQ(shownFiles().size(), 3u);
    std::filesystem::remove(device.host() / "My Documents" / "gone.txt");

    const std::uint32_t before = instantClock.tickCount();
    pipeline().feedOnePass();
    EXPECT_EQ(instantClock.tickCount() - before, 3 * kFeederEntryPauseMs + kFeederPassPauseMs);
    EXPECT_EQ(pipeline().list().entries(), (std::vector<std::u16string>{first, last}));
    EXPECT_EQ(shownFiles(), (std::vector<std::u16string>{first, last}));
    // The last entry moved into the removed one's place after the pass had read that place:
    // the next pass reaches it.
    EXPECT_EQ(pipeline().queue().queuedCount(), 1);
    pipeline().feedOnePass();
    EXPECT_EQ(pipeline().queue().queuedCount(), 2);
}

TEST_F(QueueFeederTest, AGoneWindowThreadEndsThePassWithoutWork)
{
    pipeline().offerPath(writeDocument("a.txt"));
    ASSERT_EQ(shownFiles().size(), 1u);
    window.closeWindowThread();
    pipeline().feedOnePass();
    EXPECT_EQ(pipeline().queue().queuedCount(), 0);
}

}  // namespace
}  // namespace lumera::pipeline
