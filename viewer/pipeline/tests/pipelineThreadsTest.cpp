// The worker, the feeder and the display on real threads, with the clock moved by the test
// and a converter that only pretends to run.
#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/fake/FakeClock.h"
#include "platform/ProcessExit.h"
#include "platform/TextConversion.h"
#include "platform/Threads.h"
#include "platform/platformConstants.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace lumera::pipeline {
namespace {

using namespace std::chrono_literals;

class PipelineThreadsTest : public PipelineTest {
protected:
    PipelineThreadsTest() { makePipeline(&clock, hostThreads.get()); }

    ~PipelineThreadsTest() override
    {
        pipeline().requestStop();
        for (int i = 0; i < 10000 && pipeline().runningBackgroundThreads() > 0; ++i) {
            clock.advance(kFeederPassPauseMs);
            std::this_thread::sleep_for(1ms);
        }
    }

    void startThreads()
    {
        ASSERT_TRUE(pipeline().ensureWorkerThread());
        ASSERT_TRUE(pipeline().ensureFeederThread());
    }

    // Moves the clock in steps of 500 ms, each once the worker and the feeder both wait in a
    // pause, until done() holds; false when it did not within limitMs of virtual time.
    template <typename Done>
    bool advanceUntil(Done done, std::uint32_t limitMs = 200000)
    {
        for (std::uint32_t moved = 0; moved <= limitMs; moved += kWorkerPauseMs) {
            if (done()) {
                return true;
            }
            if (!clock.waitForPausedThreads(2)) {
                return false;
            }
            clock.advance(kWorkerPauseMs);
        }
        return done();
    }

    platform::FakeClock clock{0xFFFF0000u};  // the counter wraps during the tests
    std::unique_ptr<platform::ThreadStarter> hostThreads = platform::createHostThreadStarter();
};

TEST_F(PipelineThreadsTest, AListedFileIsConvertedOnceAndItsTextShown)
{
    const std::u16string path = writeDocument("report.txt");
    pipeline().offerPath(path);
    startThreads();
    ASSERT_TRUE(advanceUntil([&] { return !launcher.starts().empty(); }));
    EXPECT_EQ(launcher.lastStart()->commandLine,
              u"-u \"" + path + u"\" \"" + partFilePath(kTestDataFolder, path) + u"\"");

    writeDeviceFile(partFilePath(kTestDataFolder, path), "the converted text\n");
    launcher.finishLast(0);
    ASSERT_TRUE(advanceUntil([] { return false; }, 10000) == false);
    EXPECT_EQ(launcher.starts().size(), 1u);  // its cache file exists: never converted again

    window.onWindowThread([&] { pipeline().startTextDisplay(path); });
    for (int i = 0; i < 5000 && window.text().empty(); ++i) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(window.text(), u"the converted text\n");
}

TEST_F(PipelineThreadsTest, AConverterThatNeverEndsIsStoppedAtThirtySecondsWhileOthersWait)
{
    std::vector<std::u16string> paths;
    for (const char* name : {"hangs.txt", "next.txt", "last.txt"}) {
        paths.push_back(writeDocument(name));
        pipeline().offerPath(paths.back());
    }
    startThreads();
    ASSERT_TRUE(advanceUntil([&] { return !launcher.starts().empty(); }));
    const std::uint32_t started = clock.tickCount();
    const auto hanging = launcher.lastStart();
    // The worker starts the next file a round after it stopped the first; both starts are
    // seen up to one step late.
    ASSERT_TRUE(advanceUntil([&] { return launcher.starts().size() == 2; }));
    const std::uint32_t ranMs = clock.tickCount() - started;
    EXPECT_GE(ranMs, 31000u - kWorkerPauseMs);
    EXPECT_LE(ranMs, 33000u);
    ASSERT_TRUE(hanging->terminatedWith.has_value());
    EXPECT_EQ(*hanging->terminatedWith, kStoppedConverterExitCode);

    // The stopped file waits behind the others: they are converted first.
    for (const std::u16string& next : {paths[1], paths[2]}) {
        const auto started = launcher.lastStart();
        EXPECT_NE(started->commandLine.find(next), std::u16string::npos);
        writeDeviceFile(partFilePath(kTestDataFolder, next), "text\n");
        launcher.finishLast(0);
        if (next == paths[1]) {
            ASSERT_TRUE(advanceUntil([&] { return launcher.starts().size() == 3; }));
        }
    }
    EXPECT_TRUE(advanceUntil([&] { return files->exists(cacheFilePath(kTestDataFolder, paths[2])); }, 5000));
    EXPECT_EQ(launcher.starts().size(), 3u);
}

TEST_F(PipelineThreadsTest, AMissingConverterEmptiesTheListWithoutAMessage)
{
    for (const char* name : {"a.txt", "b.txt"}) {
        pipeline().offerPath(writeDocument(name));
    }
    launcher.failEveryStart();
    startThreads();
    ASSERT_TRUE(advanceUntil([&] { return pipeline().list().count() == 0; }));
    EXPECT_TRUE(shownFiles().empty());
    EXPECT_TRUE(window.messageBoxes().empty());
}

TEST_F(PipelineThreadsTest, AVanishedFileLeavesTheListWithinOnePass)
{
    const std::u16string kept = writeDocument("kept.txt");
    const std::u16string gone = writeDocument("gone.txt");
    pipeline().offerPath(kept);
    pipeline().offerPath(gone);
    ASSERT_EQ(shownFiles().size(), 2u);
    std::filesystem::remove(device.host() / "My Documents" / "gone.txt");
    startThreads();
    const std::uint32_t start = clock.tickCount();
    ASSERT_TRUE(advanceUntil([&] { return pipeline().list().count() == 1; }));
    EXPECT_LE(clock.tickCount() - start, 2 * kFeederPassPauseMs);
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{kept});
}

using ThreadRestartTest = PipelineTest;

TEST_F(ThreadRestartTest, EndedOrUnstartedThreadsAreStartedAgainOnTheNextCall)
{
    EXPECT_TRUE(pipeline().ensureWorkerThread());
    EXPECT_TRUE(pipeline().ensureWorkerThread());
    EXPECT_EQ(fakeThreads.starts().size(), 1u);
    fakeThreads.endAll(0);
    EXPECT_TRUE(pipeline().ensureWorkerThread());
    EXPECT_EQ(fakeThreads.starts().size(), 2u);
    EXPECT_TRUE(fakeThreads.starts().front()->released);
    EXPECT_EQ(fakeThreads.starts().back()->priority, platform::ThreadPriority::normal);

    fakeThreads.failNextStart();
    EXPECT_FALSE(pipeline().ensureFeederThread());
    EXPECT_TRUE(pipeline().ensureFeederThread());
    EXPECT_EQ(fakeThreads.starts().size(), 3u);
}

// The program ends from the window thread while every background thread is busy: the process
// ends at once with its status, and nothing is left to touch what it ran on.
void endWhileBusy(const std::filesystem::path& scratch)
{
    platform::TemporaryDevice device(scratch);
    std::unique_ptr<platform::Files> files = platform::createHostFiles(device.root());
    FakePipelineWindow window;
    InstantClock clock;  // pauses pass at once: the threads never rest
    std::unique_ptr<platform::ThreadStarter> threads = platform::createHostThreadStarter();
    platform::FakeProcessLauncher launcher;
    Pipeline pipeline({*files, clock, *threads, launcher, window, kTestDataFolder});

    for (int i = 0; i < 50; ++i) {
        const std::string name = "doc" + std::to_string(i) + ".txt";
        device.writeFile("My Documents/" + name, "text");
        pipeline.offerPath(u"\\My Documents\\" + platform::utf8ToWide(name));
    }
    const std::u16string big = u"\\My Documents\\doc0.txt";
    device.writeFile("Program Files/Lumera/" + platform::wideToUtf8(cacheFilePath(u"", big).substr(1)),
                     std::string(200 * kDisplayChunkBytes, 'x'));
    pipeline.ensureWorkerThread();
    pipeline.ensureFeederThread();
    window.onWindowThread([&] { pipeline.startTextDisplay(big); });
    while (launcher.starts().empty() || pipeline.queue().queuedCount() < 2 || window.textChanges().size() < 3) {
        std::this_thread::sleep_for(1ms);
    }
    window.onWindowThread([] { platform::endProcessNow(0); });
}

TEST(ProgramEndDeathTest, EndsWithItsStatusWhileWorkerFeederAndDisplayAreBusy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again in a process of its own and ends without destructors: its
    // device lies in a folder that the parent, which named it, removes.
    constexpr char kScratchVariable[] = "LUMERA_END_TEST_SCRATCH";
    const char* inherited = std::getenv(kScratchVariable);
    const std::filesystem::path scratch =
        inherited ? std::filesystem::path(inherited)
                  : std::filesystem::temp_directory_path() / ("lumera-end-" + std::to_string(::getpid()));
    if (!inherited) {
        std::filesystem::create_directories(scratch);
        ::setenv(kScratchVariable, scratch.c_str(), 1);
    }
    EXPECT_EXIT(endWhileBusy(scratch), testing::ExitedWithCode(0), "");
    if (!inherited) {
        ::unsetenv(kScratchVariable);
        std::filesystem::remove_all(scratch);
    }
}

}  // namespace
}  // namespace lumera::pipeline
