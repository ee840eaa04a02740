// The Files-to-View window: the list of watched files, the text box, Delete and Clear.
#include "shellWindows.h"

#include "guard.h"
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
    program().watchedFiles->startTextDisplay(path);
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
        if (!selectedPathSlot().empty()) {
            program().watchedFiles->removeWatchedFile(selectedPathSlot());
        }
        break;
    case kClearButton:
        program().watchedFiles->clearWatchedFiles();
        break;
    case ui::kIdOk:
        window.minimise();
        window.endDialog(kDialogDone);
        break;
    case ui::kIdCancel:
        window.hide();
        window.endDialog(kDialogDone);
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
        program().language->applyTranslationFile();
        program().watchedFiles->refreshFileListBox();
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

std::intptr_t filesToViewProcedure(ui::Window& window, const ui::Message& message)
{
    return runGuarded("Files-to-View window", [&] { return handleMessage(window, message); },
                      std::intptr_t{0});
}

}  // namespace lumera::shell
