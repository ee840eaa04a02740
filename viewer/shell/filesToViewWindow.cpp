// The Files-to-View window: the list of watched files, the text box, Delete and Clear.
#include "shellWindows.h"

#include "guard.h"
#include "pipelineHooks.h"
#include "programState.h"
#include "shellConstants.h"

namespace lumera::shell {

namespace {
std::u16string& selectedPathSlot()
{
    static std::u16string path;
    return path;
}

void handleSelectionChange(ui::Window& window)
{
    std::u16string& path = selectedPathSlot();
    path.clear();
    const int index = window.listBoxSelection(kFileListBox);
    if (index == ui::kListBoxError) {
        return;
    }
    std::u16string text;
    if (!window.listBoxText(kFileListBox, index, text)) {
        return;
    }
    path = std::move(text);
    pipelineHooks().startTextDisplay(path);
}

// The shown file's text leaves the text box with its entry.
void forgetShownFileIfGone(ui::Window& window)
{
    std::u16string& shown = selectedPathSlot();
    if (shown.empty()) {
        return;
    }
    for (int i = 0; i < window.listBoxCount(kFileListBox); ++i) {
        std::u16string text;
        if (window.listBoxText(kFileListBox, i, text) && text == shown) {
            return;
        }
    }
    shown.clear();
    window.editSetText(kTextEditBox, u"");
}

// Delete removes the entry that is highlighted now, never one the user no longer sees selected.
void deleteHighlightedEntry(ui::Window& window)
{
    std::u16string path;
    const int index = window.listBoxSelection(kFileListBox);
    if (index == ui::kListBoxError || !window.listBoxText(kFileListBox, index, path)) {
        return;
    }
    pipelineHooks().removeWatchedFile(path);
    forgetShownFileIfGone(window);
}

std::intptr_t handleCommand(ui::Window& window, const ui::Message& message)
{
    switch (message.id) {
    case kFileListBox:
        if (message.code == ui::kListBoxSelectionChange) {
            handleSelectionChange(window);
        }
        break;
    case kDeleteButton:
        deleteHighlightedEntry(window);
        break;
    case kClearButton:
        pipelineHooks().clearWatchedFiles();
        forgetShownFileIfGone(window);
        break;
    case ui::kIdOk:
    case ui::kIdCancel:
        // Lumera goes to the tray as Hide sends it, this window with it, so that the tray icon
        // and a new start bring the whole window back.
        if (ui::Window* main = program().mainWindow) {
            main->minimise();
        }
        break;
    default:
        return 0;
    }
    return 1;
}

std::intptr_t handleMessage(ui::Window& window, const ui::Message& message)
{
    switch (message.kind) {
    case ui::MessageKind::InitDialog:
        window.setUpFullScreen(ui::kDoneButton | ui::kSizeFullScreen | ui::kInputPanelDown);
        program().filesToViewWindow = &window;
        pipelineHooks().applyTranslationFile();
        pipelineHooks().refreshFileListBox();
        return 1;
    case ui::MessageKind::Command:
        return handleCommand(window, message);
    case ui::MessageKind::Destroy:
        if (program().filesToViewWindow == &window) {
            program().filesToViewWindow = nullptr;
        }
        return 0;
    default:
        return 0;
    }
}
}  // namespace

const std::u16string& selectedPath()
{
    return selectedPathSlot();
}

void appendToFilesToViewList(ui::Window& window, const std::u16string& path)
{
    const int index = window.listBoxAdd(kFileListBox, path);
    // A refill keeps the user's selection: the entry of the shown file is highlighted again.
    if (index != ui::kListBoxError && !selectedPathSlot().empty() && path == selectedPathSlot()) {
        window.listBoxSelect(kFileListBox, index);
    }
}

std::intptr_t filesToViewProcedure(ui::Window& window, const ui::Message& message)
{
    return runGuarded("Files-to-View window", [&] { return handleMessage(window, message); },
                      std::intptr_t{0});
}

}  // namespace lumera::shell
