/*
 * Joins the windows and the pipeline in both directions. Requests from the windows pass through
 * PipelineWiring to a Pipeline that the first request builds, and the pipeline's results come back
 * through ShellPipelineWindow to the Files-to-View controls. Both classes keep a reference to the
 * same Program, which must outlive them and must have its services set before the first request.
 */
#include "viewer/shell/pipelineWiring.h"

#include "viewer/pipeline/Pipeline.h"
#include "viewer/pipeline/PipelineWindow.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"

#include "platform/qt/Window.h"
#include "platform/qt/desktopServices.h"
#include "platform/qt/windowFileChanges.h"
#include "platform/qt/windowThread.h"

namespace lumera::shell {

namespace {
// The Files-to-View window's list box and edit box, on the window thread; a window that does
// not exist (yet, or any more) shows nothing.
class ShellPipelineWindow final : public pipeline::PipelineWindow {
public:
    explicit ShellPipelineWindow(const Program& program) : program_(program) {}

    void resetFileList() override
    {
        // The pointer is read from the program at each call and not kept, because the window can
        // open and close while the pipeline lives on. With no window the update is dropped.
        if (platform::qt::Window* window = program_.filesToViewWindow) {
            resetFilesToViewList(*window);
        }
    }
    void appendToFileList(const std::u16string& path) override
    {
        if (platform::qt::Window* window = program_.filesToViewWindow) {
            appendToFilesToViewList(*window, path);
        }
    }
    void clearText() override
    {
        if (platform::qt::Window* window = program_.filesToViewWindow) {
            window->editSetText(kTextEditBox, u"");
        }
    }
    void appendText(const std::u16string& text) override
    {
        if (platform::qt::Window* window = program_.filesToViewWindow) {
            window->editAppend(kTextEditBox, text);
        }
    }
    void entryStatusChanged(const std::u16string& path, const pipeline::EntryStatus& status) override
    {
        if (platform::qt::Window* window = program_.filesToViewWindow) {
            showEntryStatus(*window, path, status);
        }
    }
    bool isWindowThread() override { return platform::qt::isWindowThread(); }
    // The window layer's result is passed back for both post and send, so the pipeline can tell
    // whether its call was accepted.
    bool post(std::function<void()> call) override { return platform::qt::postToWindowThread(std::move(call)); }
    bool send(const std::function<void()>& call) override { return platform::qt::sendToWindowThread(call); }
    void showMessageBox(const std::u16string& caption, const std::u16string& text) override
    {
        // The null owner ties the box to no window, so a message can be shown whether or not
        // Files-to-View is open.
        platform::qt::desktopServices().showMessageBox({nullptr, caption, text, platform::qt::MessageBoxButtons::Ok});
    }

private:
    const Program& program_;
};
}  // namespace

std::unique_ptr<pipeline::PipelineWindow> makeShellPipelineWindow(const Program& program)
{
    return std::make_unique<ShellPipelineWindow>(program);
}

// Makes just the window side; the pipeline waits, as the services and data folder may not be set
// yet.
PipelineWiring::PipelineWiring(Program& program)
    : program_(program), window_(makeShellPipelineWindow(program))
{
}

// Defined here because the unique_ptr members need the complete pipeline types to delete them.
// Members are destroyed in reverse order, so pipeline_, which was given *window_, goes before
// window_.
PipelineWiring::~PipelineWiring() = default;

pipeline::Pipeline& PipelineWiring::pipeline()
{
    if (pipeline_ == nullptr) {
        // The four services are dereferenced here, so each must be set by now. The test above
        // takes no lock, so the first call has to finish before a second thread calls in.
        pipeline_ = std::make_unique<pipeline::Pipeline>(pipeline::PipelineServices{
            *program_.files, *program_.clock, *program_.threadStarter, *program_.processLauncher,
            *window_, program_.dataFolder});
    }
    return *pipeline_;
}

bool PipelineWiring::subscribeFileChanges(platform::qt::Window& mainWindow)
{
    // The notifications go over as a plain pointer; the program keeps ownership.
    return pipeline().subscribeFileChanges(program_.changeNotifications.get(),
                                           platform::qt::fileChangeSinkFor(mainWindow));
}

void PipelineWiring::handleFileChange(const platform::FileChangeRecord& record)
{
    pipeline().handleFileChange(record);
}

bool PipelineWiring::takeRequestFile(std::u16string& path) { return pipeline().takeRequestFile(path); }
bool PipelineWiring::offerPath(const std::u16string& path) { return pipeline().offerPath(path); }
void PipelineWiring::ensureWorkerThread() { pipeline().ensureWorkerThread(); }
void PipelineWiring::ensureFeederThread() { pipeline().ensureFeederThread(); }
// Like the other forwarding calls, this builds the pipeline if there is none yet, and so do
// clearing and stopping. Code that must not build one asks madePipeline() instead.
void PipelineWiring::refreshFileListBox() { pipeline().list().refreshFileListBox(); }
bool PipelineWiring::removeWatchedFile(const std::u16string& path) { return pipeline().list().remove(path); }
void PipelineWiring::clearWatchedFiles() { pipeline().list().clear(); }
void PipelineWiring::startTextDisplay(const std::u16string& path) { pipeline().startTextDisplay(path); }
void PipelineWiring::stopTextDisplay() { pipeline().display().stop(); }

}  // namespace lumera::shell
