/*
 * Sets up the shell for tests without its real file handling or language windows. Two doubles
 * write the calls they get into a RecordingCalls that the test can read, and some of them pass the
 * call on to a function the test supplies. SetUp() puts the doubles into the program state and
 * resets the shared locale data; TearDown() closes the main window through the program's own exit
 * and clears the window pointers. A derived fixture may replace a double after SetUp(), but before
 * it creates the main window.
 */
#include "viewer/shell/tests/shellFixture.h"

#include "viewer/locale/UiStrings.h"
#include "viewer/locale/languageState.h"
#include "viewer/shell/programLocaleHost.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellWindows.h"

#include <QCoreApplication>

#include <algorithm>

namespace lumera::shell {

namespace {
// Does no file work: each call is logged first and then answered with a fixed value or by the
// test's own function. The log thus shows the order of calls even when that function makes further
// ones.
class RecordingWatchedFiles final : public WatchedFiles {
public:
    explicit RecordingWatchedFiles(RecordingCalls& calls) : calls_(calls) {}

    bool subscribeFileChanges(platform::qt::Window&) override { return logged("subscribeFileChanges", true); }
    void handleFileChange(const platform::FileChangeRecord& record) override
    {
        // Of the whole record, the first path alone is kept.
        logged("handleFileChange", record.item1);
    }
    bool takeRequestFile(std::u16string& path) override
    {
        // Logged without a path, because the path is an output here and is filled in by the test's
        // function.
        calls_.log.push_back("takeRequestFile");
        return calls_.takeRequestFile(path);
    }
    bool offerPath(const std::u16string& path) override { return logged("offerPath", path, true); }
    void ensureWorkerThread() override { logged("ensureWorkerThread"); }
    void ensureFeederThread() override { logged("ensureFeederThread"); }
    void refreshFileListBox() override { logged("refreshFileListBox"); }
    bool removeWatchedFile(const std::u16string& path) override
    {
        logged("removeWatchedFile", path);
        calls_.removeWatchedFile(path);
        return true;
    }
    void clearWatchedFiles() override
    {
        logged("clearWatchedFiles");
        calls_.clearWatchedFiles();
    }
    void startTextDisplay(const std::u16string& path) override
    {
        logged("startTextDisplay", path);
        calls_.startTextDisplay(path);
    }
    void stopTextDisplay() override { logged("stopTextDisplay"); }

private:
    bool logged(const char* name, bool answer = true)
    {
        calls_.log.push_back(name);
        return answer;
    }
    // Paths go into a list of their own. Calls without a path add nothing to it, so an index in
    // paths does not match the same index in log.
    bool logged(const char* name, const std::u16string& path, bool answer = true)
    {
        calls_.paths.push_back(path);
        return logged(name, answer);
    }

    // A reference, so the RecordingCalls has to outlive the program state that owns this object.
    RecordingCalls& calls_;
};

// Records the three calls that would load a translation or open a window, but hands out the locale
// host of a real ProgramLocale, so code that asks for it gets a working one.
class RecordingLanguage final : public ProgramLanguage {
public:
    RecordingLanguage(RecordingCalls& calls, Program& program) : calls_(calls), real_(program) {}

    void applyTranslationFile() override { calls_.log.push_back("applyTranslationFile"); }
    void showHelp(platform::qt::Window&) override { calls_.log.push_back("showHelp"); }
    void showLanguageDialog(platform::qt::Window&) override { calls_.log.push_back("showLanguageDialog"); }
    locale::LocaleHost& localeHost() override { return real_.localeHost(); }

private:
    RecordingCalls& calls_;
    ProgramLocale real_;
};
}  // namespace

std::unique_ptr<WatchedFiles> recordingWatchedFiles(RecordingCalls& calls)
{
    return std::make_unique<RecordingWatchedFiles>(calls);
}

std::unique_ptr<ProgramLanguage> recordingLanguage(RecordingCalls& calls, Program& program)
{
    return std::make_unique<RecordingLanguage>(calls, program);
}

void ShellTest::SetUp()
{
    static const ResourceStringTable table;
    locale::uiStrings().loadProductNameSlot(table);
    locale::uiStrings().loadUiStrings(table);
    // The language state is shared by the whole process, so it is reset here and again in
    // TearDown(); otherwise one test's language would carry over into the next.
    locale::languageState() = locale::LanguageState();
    locale::languageState().currentLanguageCode = locale::kEnglishCode;
    // The resolver's second argument is ignored, and the resource number alone selects the icon.
    platform::qt::setIconResolver([](int resource, int) { return loadIconResource(resource); });

    state.watchedFiles = recordingWatchedFiles(calls);
    state.language = recordingLanguage(calls, state);
}

void ShellTest::TearDown()
{
    // A test may have closed the window itself or not opened one, so the exit runs just when a
    // main window is left.
    if (platform::qt::Window* window = program().mainWindow) {
        exitProgram(*window);
    }
    // Deletions that the exit put off are carried out before the pointers are cleared.
    flushDeletes();
    state.mainWindow = nullptr;
    state.filesToViewWindow = nullptr;
    state.aboutBox = nullptr;
    state.languageDialog = nullptr;
    locale::languageState() = locale::LanguageState();
}

platform::qt::Window* ShellTest::startMainWindow()
{
    // Events are handled once before returning, so the caller gets a window that has dealt with
    // what its creation posted.
    platform::qt::Window* window = createMainWindow(platform::qt::ShowCommand::Normal);
    QCoreApplication::processEvents();
    return window;
}

void ShellTest::flushDeletes()
{
    // Qt leaves deleteLater() objects to the event loop, and processEvents() alone does not
    // reliably delete them when no loop runs. Sending these events by type deletes them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Counts exact matches of the name in the hook log; a name that does not occur gives zero.
int ShellTest::hookCalls(const std::string& name) const
{
    return static_cast<int>(std::count(hookLog.begin(), hookLog.end(), name));
}

}  // namespace lumera::shell
