#include "pipelineWiring.h"

#include "Pipeline.h"
#include "PipelineWindow.h"
#include "pipelineHooks.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"

#include "Window.h"
#include "desktopServices.h"
#include "windowFileChanges.h"
#include "windowThread.h"

#include <algorithm>

namespace lumera::shell {

namespace {
// The Files-to-View window's list box and edit box, on the window thread; a window that does
// not exist (yet, or any more) shows nothing.
class ShellPipelineWindow final : public pipeline::PipelineWindow {
public:
    void resetFileList() override
    {
        if (ui::Window* window = program().filesToViewWindow) {
            resetFilesToViewList(*window);
        }
    }
    void appendToFileList(const std::u16string& path) override
    {
        if (ui::Window* window = program().filesToViewWindow) {
            appendToFilesToViewList(*window, path);
        }
    }
    int fileListCount() override
    {
        ui::Window* window = program().filesToViewWindow;
        return window != nullptr ? std::max(window->listBoxCount(kFileListBox), 0) : 0;
    }
    bool fileListText(int index, std::u16string& text) override
    {
        ui::Window* window = program().filesToViewWindow;
        return window != nullptr && window->listBoxText(kFileListBox, index, text);
    }
    void clearText() override
    {
        if (ui::Window* window = program().filesToViewWindow) {
            window->editSetText(kTextEditBox, u"");
        }
    }
    void appendText(const std::u16string& text) override
    {
        if (ui::Window* window = program().filesToViewWindow) {
            window->editAppend(kTextEditBox, text);
        }
    }
    void entryStatusChanged(const std::u16string& path, const pipeline::EntryStatus& status) override
    {
        if (ui::Window* window = program().filesToViewWindow) {
            showEntryStatus(*window, path, status);
        }
    }
    bool isWindowThread() override { return ui::isWindowThread(); }
    bool post(std::function<void()> call) override { return ui::postToWindowThread(std::move(call)); }
    bool send(const std::function<void()>& call) override { return ui::sendToWindowThread(call); }
    void showMessageBox(const std::u16string& caption, const std::u16string& text) override
    {
        ui::desktopServices().showMessageBox({nullptr, caption, text, ui::MessageBoxButtons::Ok});
    }
};
}  // namespace

pipeline::PipelineWindow& shellPipelineWindow()
{
    static ShellPipelineWindow window;
    return window;
}

pipeline::Pipeline& programPipeline()
{
    Program& state = program();
    if (state.pipeline == nullptr) {
        state.pipeline = std::make_unique<pipeline::Pipeline>(pipeline::PipelineServices{
            *state.files, *state.clock, *state.threadStarter, *state.processLauncher,
            shellPipelineWindow(), state.dataFolder});
    }
    return *state.pipeline;
}

void installPipelineHooks()
{
    PipelineHooks& hooks = pipelineHooks();
    hooks.subscribeFileChanges = [](ui::Window& mainWindow) {
        return programPipeline().subscribeFileChanges(program().changeNotifications.get(),
                                                      ui::fileChangeSinkFor(mainWindow));
    };
    hooks.handleFileChange = [](const platform::FileChangeRecord& record) {
        programPipeline().handleFileChange(record);
    };
    hooks.takeRequestFile = [](std::u16string& path) { return programPipeline().takeRequestFile(path); };
    hooks.offerPath = [](const std::u16string& path) { return programPipeline().offerPath(path); };
    hooks.ensureWorkerThread = [] { programPipeline().ensureWorkerThread(); };
    hooks.ensureFeederThread = [] { programPipeline().ensureFeederThread(); };
    hooks.refreshFileListBox = [] { programPipeline().list().refreshFileListBox(); };
    hooks.removeWatchedFile = [](const std::u16string& path) { return programPipeline().list().remove(path); };
    hooks.clearWatchedFiles = [] { programPipeline().list().clear(); };
    hooks.startTextDisplay = [](const std::u16string& path) { programPipeline().startTextDisplay(path); };
    hooks.stopTextDisplay = [] { programPipeline().display().stop(); };
}

}  // namespace lumera::shell
