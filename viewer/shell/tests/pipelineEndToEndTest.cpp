// One file's road through the real program: the main window and the Files-to-View window, the
// pipeline on its own threads, flatdoc as a process, the host's change notifications, on a fresh
// temporary device. The request timer and the pipeline's clock run on virtual time.
#include "viewer/shell/tests/shellFixture.h"

#include "viewer/pipeline/Pipeline.h"
#include "viewer/pipeline/cacheNames.h"
#include "viewer/shell/pipelineWiring.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"

#include "converter/office/tests/officeDocumentBuilder.h"

#include "platform/ChangeNotifications.h"
#include "platform/fake/FakeClock.h"
#include "platform/Processes.h"
#include "platform/fake/TemporaryDevice.h"
#include "platform/TextConversion.h"
#include "platform/Threads.h"
#include "platform/platformConstants.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace lumera::shell {
namespace {

namespace fs = std::filesystem;

// The same folder as Program Files/Lumera under device.host(), written the way the device names
// it. installFlatdoc() and cacheHostPath() spell out the host form, so a change here has to be
// made there too.
constexpr char16_t kDataFolder[] = u"\\Program Files\\Lumera";
// One step of virtual time, given to the pipeline's clock and to the window timers alike.
constexpr std::uint32_t kStepMs = 500;
// Bounds a single runUntil() call, not a whole test: a test with three waits may take up to a
// minute before it fails.
constexpr qint64 kRealTimeLimitMs = 20000;

// Puts a real PipelineWiring and the host's services into the program state where ShellTest leaves
// a recording double. The tests act from outside, by writing and deleting files and clicking in
// the list, then call runUntil() to let threads, events and virtual time move until the expected
// result can be seen.
class PipelineEndToEndTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Has to come first: the base class puts its recording watched files into the state, and
        // the wiring below replaces them.
        ShellTest::SetUp();
        installFlatdoc();
        state.deviceRoot.emplace(device.root());
        state.files = platform::createHostFiles(*state.deviceRoot);
        state.clock = &clock;
        state.processLauncher = platform::createHostProcessLauncher(*state.deviceRoot);
        state.threadStarter = platform::createHostThreadStarter();
        state.changeNotifications = platform::createHostChangeNotifications(*state.deviceRoot);
        state.dataFolder = kDataFolder;
        auto wiring = std::make_unique<PipelineWiring>(state);
        // The state takes ownership two lines down, so this plain pointer is taken before the move
        // and is good until TearDown resets state.watchedFiles.
        pipelineWiring = wiring.get();
        state.watchedFiles = std::move(wiring);
        mainWindow = startMainWindow();
        ASSERT_NE(mainWindow, nullptr);
        ASSERT_NE(program().filesToViewWindow, nullptr);
        // The subscription takes the main window as its argument, so the window is made first. The
        // two threads start after it, with the state already filled in.
        ASSERT_TRUE(pipelineWiring->subscribeFileChanges(*mainWindow));
        pipelineWiring->ensureWorkerThread();
        pipelineWiring->ensureFeederThread();
        mainWindow->startTimer(kRequestTimer, kFirstRequestTickMs);
    }

    // Takes things down in the reverse direction: the background threads, then the windows, then
    // the wiring, and last the services and the device root. gtest also calls this after a SetUp
    // that stopped at a failed assertion, which is why the pointers are tested for null.
    void TearDown() override
    {
        if (pipeline::Pipeline* made = pipelineWiring != nullptr ? pipelineWiring->madePipeline() : nullptr) {
            made->requestStop();
            // Threads that pause on the fake clock wake when it is advanced, so the wait for their
            // end goes through runUntil(), which advances it.
            runUntil([&] { return made->runningBackgroundThreads() == 0 && !displayRuns(); });
        }
        // Closes the main window while state.watchedFiles still exists; the wiring is released on
        // the next line.
        ShellTest::TearDown();
        state.watchedFiles.reset();
        pipelineWiring = nullptr;
        state.changeNotifications.reset();
        state.threadStarter.reset();
        state.processLauncher.reset();
        state.files.reset();
        state.clock = nullptr;
        state.deviceRoot.reset();
    }

    // Puts the real converter on the device, or with false leaves its place empty. The old copy is
    // removed first because copy_file throws when the target exists.
    void installFlatdoc(bool present = true)
    {
        const fs::path converter = device.host() / "Program Files" / "Lumera" / "flatdoc.exe";
        fs::create_directories(converter.parent_path());
        fs::remove(converter);
        if (present) {
            fs::copy_file(FLATDOC_PROGRAM, converter);
        }
    }

    // True while the display thread has not ended. With no display thread there is nothing to wait
    // for, so a null thread counts as not running.
    bool displayRuns()
    {
        platform::Thread* thread = pipelineWiring->pipeline().display().thread();
        return thread != nullptr && thread->exitStatus() == platform::kStillActive;
    }

    // Runs the window thread, the request timer and the pipeline's clock until done() holds.
    template <typename Done>
    bool runUntil(Done done)
    {
        QElapsedTimer realTime;
        realTime.start();
        while (!done()) {
            // The limit is measured in real time, because virtual time stands still while a thread
            // is busy and could not end a stuck wait.
            if (realTime.elapsed() > kRealTimeLimitMs) {
                return false;
            }
            QCoreApplication::processEvents();
            // The background threads move on when both wait in a pause.
            const int running = pipelineWiring->pipeline().runningBackgroundThreads();
            // Virtual time moves on when no background thread is still at work. With two running
            // and one paused, the loop waits in real time; once both are paused, the clock and the
            // timers each go 500 ms ahead. With none running, time stays where it is.
            if (running > 0 && clock.pausedThreads() >= static_cast<std::size_t>(running)) {
                clock.advance(kStepMs);
                timers.advance(kStepMs);
            } else {
                // A short real wait that also handles events. It gives the converter process and
                // the host's notifications time to get somewhere.
                QTest::qWait(1);
            }
        }
        // One more round, so that events posted while done() became true are handled before the
        // test looks at the windows.
        QCoreApplication::processEvents();
        return true;
    }

    // Reads the rows from the list box itself, not from the pipeline's list, so the tests check
    // what the window shows. An entry's index here is its row, which select() relies on.
    std::vector<std::u16string> shownEntries()
    {
        std::vector<std::u16string> entries;
        platform::qt::Window& window = *program().filesToViewWindow;
        for (int i = 0; i < window.listBoxCount(kFileListBox); ++i) {
            std::u16string text;
            window.listBoxText(kFileListBox, i, text);
            entries.push_back(text);
        }
        return entries;
    }

    bool isShown(const std::u16string& path)
    {
        const std::vector<std::u16string> entries = shownEntries();
        return std::find(entries.begin(), entries.end(), path) != entries.end();
    }

    // Finds the host file of a document's cache. The cache name comes from the pipeline's own
    // naming function; the part after its last backslash is then joined to the data folder on the
    // host.
    fs::path cacheHostPath(const std::u16string& path)
    {
        const std::u16string cache = pipeline::cacheFilePath(kDataFolder, path);
        return device.host() / "Program Files" / "Lumera" / platform::wideToUtf8(cache.substr(cache.rfind(u'\\') + 1));
    }

    std::string cachedText(const std::u16string& path)
    {
        return device.readFile(fs::relative(cacheHostPath(path), device.host()));
    }

    // Selects the entry as the user does, with the mouse.
    void select(const std::u16string& path)
    {
        // The assertion below leaves this function and not the calling test, since gtest's fatal
        // checks return from the function they stand in.
        const std::vector<std::u16string> entries = shownEntries();
        const auto found = std::find(entries.begin(), entries.end(), path);
        ASSERT_NE(found, entries.end());
        auto* list = program().filesToViewWindow->widget()->findChild<QListWidget*>();
        QListWidgetItem* item = list->item(static_cast<int>(found - entries.begin()));
        // visualItemRect() is in the viewport's coordinates, so the click has to go to the
        // viewport and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    std::u16string editText() { return program().filesToViewWindow->controlText(kTextEditBox); }

    // Writes a document on the host side and returns its device path, the form that the list and
    // the request file use. Calling it again with the same name replaces the text and gives the
    // same path.
    std::u16string document(const std::string& name, const std::string& text)
    {
        device.writeFile(fs::path("My Documents") / name, text);
        return *device.root().devicePath(device.host() / "My Documents" / name);
    }

    platform::TemporaryDevice device;
    // The program state holds a pointer to this clock, and TearDown clears it before the member is
    // destroyed.
    platform::FakeClock clock;
    platform::qt::Window* mainWindow = nullptr;
    PipelineWiring* pipelineWiring = nullptr;   // the program's watched files
};

TEST_F(PipelineEndToEndTest, ARequestedDocumentIsListedConvertedAndShown)
{
    const std::u16string path = document("report.html", "<html><body><p>Quarterly figures</p></body></html>");
    // The request file holds the path as ANSI bytes. The document is written before it, so the
    // path names an existing file when the request is read.
    device.writeFile("lmreq.dat", platform::wideToAnsi(path));
    ASSERT_TRUE(runUntil([&] { return isShown(path) && !fs::exists(device.host() / "lmreq.dat"); }));

    // Waits for the text and not just for the cache file, which may exist before the converter has
    // written to it.
    ASSERT_TRUE(runUntil([&] { return cachedText(path).find("Quarterly figures") != std::string::npos; }));

    select(path);
    // The edit box may hold a first part of the text while the display thread still runs. Waiting
    // for both conditions makes the comparison with the whole cache file valid.
    ASSERT_TRUE(runUntil([&] { return !editText().empty() && !displayRuns(); }));
    EXPECT_EQ(editText(), platform::ansiToWide(cachedText(path)));
    EXPECT_NE(editText().find(u"Quarterly figures"), std::u16string::npos);
}

TEST_F(PipelineEndToEndTest, ACreatedFileArrivesThroughTheNotificationsAndADeletedOneLeaves)
{
    // No request file is written here, so the path has to reach the list by way of the change
    // notifications.
    const std::u16string created = document("notes.txt", "Buy milk\n");
    ASSERT_TRUE(runUntil([&] { return isShown(created) && fs::exists(cacheHostPath(created)); }));

    fs::remove(device.host() / "My Documents" / "notes.txt");
    // A negative result from find() means that the path is no longer listed. The window is checked
    // separately on the next line, as it has its own copy of the entries.
    ASSERT_TRUE(runUntil([&] { return pipelineWiring->pipeline().list().find(created) < 0; }));
    EXPECT_FALSE(isShown(created));
    EXPECT_TRUE(fs::exists(cacheHostPath(created)));  // cache files are never deleted
}

// flatdoc runs with -u, so the cache file holds UTF-8, the device's ANSI code page: a Russian
// Word document shows its Cyrillic letters, not the low bytes of its characters.
TEST_F(PipelineEndToEndTest, ACyrillicWordDocumentShowsItsCyrillicText)
{
    const std::u16string text = u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440";
    flatdoc::testing::Bytes utf16;
    // Splits each UTF-16 unit into two bytes, low byte first: 0x041F becomes 1F 04. The carriage
    // return added to the text is Word's paragraph mark.
    for (char16_t unit : text + u"\r") {
        utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    const flatdoc::testing::Bytes word =
        flatdoc::testing::makeWordDocumentWithPieces({{utf16, true}});
    const std::u16string path = document("letter.doc", std::string(word.begin(), word.end()));
    ASSERT_TRUE(runUntil([&] { return isShown(path) && fs::exists(cacheHostPath(path)) &&
                                      fs::file_size(cacheHostPath(path)) > 0; }));

    select(path);
    ASSERT_TRUE(runUntil([&] { return !editText().empty() && !displayRuns(); }));
    EXPECT_NE(editText().find(text), std::u16string::npos);
}

TEST_F(PipelineEndToEndTest, HostileNamesConvertAndRunNothing)
{
    std::vector<std::u16string> paths;
    for (const char* name : platform::kHostileFileNames) {
        paths.push_back(document(name, std::string("text of ") + name + "\n"));
    }
    // Waits until each document has a cache file with something in it; an empty file would only
    // show that a conversion had begun.
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(paths.begin(), paths.end(), [&](const std::u16string& path) {
            return fs::exists(cacheHostPath(path)) && fs::file_size(cacheHostPath(path)) > 0;
        });
    }));
    // Looks for a file named "ran" in the device root, the document folder and the test's own
    // working directory, since a relative name is created in the working directory of the process
    // that uses it.
    for (const fs::path& folder : {device.host(), device.host() / "My Documents", fs::current_path()}) {
        EXPECT_FALSE(fs::exists(folder / "ran")) << folder;
    }
}

// An editor's lock files, a download's parts: created and deleted at once, by the thousand.
TEST_F(PipelineEndToEndTest, ShortLivedFilesByTheThousandLeaveRoomForTheNextDocument)
{
    // No events are handled inside this loop, so the notifications for 1100 creations and 1100
    // deletions pile up before the window thread gets to the first of them.
    for (int i = 0; i < 1100; ++i) {
        const std::string name = ".~lock." + std::to_string(i) + "#";
        document(name, "x");
        fs::remove(device.host() / "My Documents" / name);
    }
    const std::u16string path = document("minutes.txt", "Minutes of the meeting\n");
    ASSERT_TRUE(runUntil([&] { return isShown(path) && fs::exists(cacheHostPath(path)); }));
    // Deleted files may stay listed for a while after the new document is converted, so the list
    // is given time to shrink to that one entry.
    ASSERT_TRUE(runUntil([&] { return pipelineWiring->pipeline().list().count() == 1; }));
    EXPECT_EQ(shownEntries(), std::vector<std::u16string>{path});
    EXPECT_EQ(cachedText(path), "Minutes of the meeting\n");
}

TEST_F(PipelineEndToEndTest, ABurstOfDocumentsWithARequestInTheMiddleIsConvertedWhole)
{
    std::vector<std::u16string> paths;
    std::u16string requested;
    for (int i = 0; i < 500; ++i) {
        paths.push_back(document("burst/" + std::to_string(i) + ".txt", "Line " + std::to_string(i) + "\n"));
        // By now documents 0 to 250 have been written and 249 more are to come, so the request
        // falls inside the burst.
        if (i == 250) {
            requested = document("asked.html", "<p>The asked text</p>");
            device.writeFile("lmreq.dat", platform::wideToAnsi(requested));
        }
    }
    // Waits for the requested document alone. It is selected and read without first waiting for
    // the other 500 to be converted.
    ASSERT_TRUE(runUntil([&] { return isShown(requested); }));
    select(requested);
    ASSERT_TRUE(runUntil([&] { return editText().find(u"The asked text") != std::u16string::npos; }));
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(paths.begin(), paths.end(),
                           [&](const std::u16string& path) { return fs::exists(cacheHostPath(path)); });
    }));
    EXPECT_EQ(cachedText(paths.back()), "Line 499\n");
}

TEST_F(PipelineEndToEndTest, AChangedDocumentIsConvertedAgainAndItsNewTextShown)
{
    const std::u16string path = document("draft.txt", "First draft\n");
    ASSERT_TRUE(runUntil([&] { return isShown(path) && fs::exists(cacheHostPath(path)); }));
    select(path);
    ASSERT_TRUE(runUntil([&] { return editText() == u"First draft\n"; }));

    document("draft.txt", "Second draft\n");
    const fs::path host = device.host() / "My Documents" / "draft.txt";
    // Two writes in quick succession can get the same time stamp. Moving it two seconds on makes
    // the change visible to anything that compares write times.
    fs::last_write_time(host, fs::last_write_time(host) + std::chrono::seconds(2));
    // The entry is not clicked again: the new text has to reach the edit box while the old
    // selection stands.
    ASSERT_TRUE(runUntil([&] { return editText() == u"Second draft\n"; }));
    EXPECT_EQ(cachedText(path), "Second draft\n");
}

// No box; the failed start is one line on standard error, debug output on or off.
TEST_F(PipelineEndToEndTest, WithoutFlatdocEachQueuedFileLeavesTheListWithAWarning)
{
    // SetUp has already started the threads, so the converter is taken away before the document is
    // written and can be queued.
    installFlatdoc(false);
    const std::u16string path = document("orphan.txt", "text\n");
    // The file may be taken, tried and dropped before a refill ever shows it.
    ASSERT_TRUE(runUntil([&] { return isShown(path) || !debug.warnings().empty(); }));
    ASSERT_TRUE(runUntil([&] { return pipelineWiring->pipeline().list().count() == 0; }));
    EXPECT_TRUE(shownEntries().empty());
    EXPECT_TRUE(desktop.messageBoxes.empty());
    const std::string warnings = platform::wideToUtf8(debug.warnings());
    EXPECT_TRUE(warnings.starts_with("cannot start ")) << warnings;
    EXPECT_NE(warnings.find("/Program Files/Lumera/flatdoc.exe: "), std::string::npos) << warnings;
    // One document was queued, so exactly one line break shows that the failed start was reported
    // once and not repeated.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
}

}  // namespace
}  // namespace lumera::shell
