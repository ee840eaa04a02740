#include "shellFixture.h"

#include "UiStrings.h"
#include "languageState.h"
#include "pipelineHooks.h"
#include "programResources.h"
#include "programState.h"
#include "shellWindows.h"

#include <QCoreApplication>

#include <algorithm>

namespace lumera::shell {

void ShellTest::SetUp()
{
    static const ResourceStringTable table;
    locale::uiStrings().loadProductNameSlot(table);
    locale::uiStrings().loadUiStrings(table);
    locale::languageState() = locale::LanguageState();
    locale::languageState().currentLanguageCode = locale::kEnglishCode;
    ui::setIconResolver([](int resource, int) { return loadIconResource(resource); });

    PipelineHooks& hooks = pipelineHooks();
    hooks = PipelineHooks();
    auto record = [this](const char* name) { return [this, name] { hookLog.push_back(name); }; };
    hooks.refreshFileListBox = record("refreshFileListBox");
    hooks.applyTranslationFile = record("applyTranslationFile");
    hooks.clearWatchedFiles = record("clearWatchedFiles");
    hooks.ensureWorkerThread = record("ensureWorkerThread");
    hooks.ensureFeederThread = record("ensureFeederThread");
    hooks.subscribeFileChanges = [this](ui::Window&) {
        hookLog.push_back("subscribeFileChanges");
        return true;
    };
    hooks.takeRequestFile = [this](std::u16string&) {
        hookLog.push_back("takeRequestFile");
        return false;
    };
    hooks.offerPath = [this](const std::u16string& path) {
        hookLog.push_back("offerPath");
        hookPaths.push_back(path);
        return true;
    };
    hooks.removeWatchedFile = [this](const std::u16string& path) {
        hookLog.push_back("removeWatchedFile");
        hookPaths.push_back(path);
        return true;
    };
    hooks.startTextDisplay = [this](const std::u16string& path) {
        hookLog.push_back("startTextDisplay");
        hookPaths.push_back(path);
    };
    hooks.stopTextDisplay = record("stopTextDisplay");
    hooks.handleFileChange = [this](const platform::FileChangeRecord& record) {
        hookLog.push_back("handleFileChange");
        hookPaths.push_back(record.item1);
    };
    hooks.showHelp = [this](ui::Window&) { hookLog.push_back("showHelp"); };
    hooks.showLanguageDialog = [this](ui::Window&) { hookLog.push_back("showLanguageDialog"); };
}

void ShellTest::TearDown()
{
    if (ui::Window* window = program().mainWindow) {
        exitProgram(*window);
    }
    flushDeletes();
    pipelineHooks() = PipelineHooks();
    Program& state = program();
    state.mainWindow = nullptr;
    state.filesToViewWindow = nullptr;
    state.aboutBox = nullptr;
    state.languageDialog = nullptr;
    locale::languageState() = locale::LanguageState();
}

ui::Window* ShellTest::startMainWindow()
{
    ui::Window* window = createMainWindow(ui::ShowCommand::Normal);
    QCoreApplication::processEvents();
    return window;
}

void ShellTest::flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int ShellTest::hookCalls(const std::string& name) const
{
    return static_cast<int>(std::count(hookLog.begin(), hookLog.end(), name));
}

}  // namespace lumera::shell
