// The Files-to-View window: the list of watched files, the text box, Delete and Clear.
#include "viewer/shell/shellWindows.h"

#include "platform/DeviceRoot.h"
#include "viewer/locale/UiStrings.h"
#include "viewer/shell/filesToViewStatus.h"
#include "viewer/shell/guard.h"
#include "viewer/shell/handlerOpen.h"
#include "platform/qt/desktopServices.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include <QTimer>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace lumera::shell {

namespace {
std::u16string& selectedPathSlot()
{
    static std::u16string path;
    return path;
}

using pipeline::EntryState;
using pipeline::EntryStatus;

// The row of each path that a refill put into the list, so that a change of one entry's state
// finds it without a walk over the whole list.
std::map<std::u16string, int>& rowsOfPaths()
{
    static std::map<std::u16string, int> rows;
    return rows;
}

// The row of the shown file that a refill put back, highlighted once the refill is over: a
// highlighted row makes every later insertion cost a walk of the list.
int& rowToHighlight()
{
    static int row = platform::qt::kListBoxError;
    return row;
}

void highlightShownFile(platform::qt::Window& window)
{
    if (rowToHighlight() != platform::qt::kListBoxError) {
        window.listBoxSelect(kFileListBox, rowToHighlight());
        rowToHighlight() = platform::qt::kListBoxError;
    }
}

int rowOf(platform::qt::Window& window, const std::u16string& path)
{
    std::u16string entry;
    const auto found = rowsOfPaths().find(path);
    if (found != rowsOfPaths().end() && window.listBoxText(kFileListBox, found->second, entry) &&
        entry == path) {
        return found->second;
    }
    for (int i = 0; i < window.listBoxCount(kFileListBox); ++i) {
        if (window.listBoxText(kFileListBox, i, entry) && entry == path) {
            return i;
        }
    }
    return platform::qt::kListBoxError;
}

void handleSelectionChange(platform::qt::Window& window)
{
    std::u16string& path = selectedPathSlot();
    path.clear();
    const int index = window.listBoxSelection(kFileListBox);
    if (index == platform::qt::kListBoxError) {
        return;
    }
    std::u16string text;
    if (!window.listBoxText(kFileListBox, index, text)) {
        return;
    }
    path = std::move(text);
    if (const std::optional<EntryStatus> status = statusOf(path)) {
        showPlaceholder(window, *status);
    } else {
        window.editSetPlaceholder(kTextEditBox, u"");
    }
    program().watchedFiles->startTextDisplay(path);
}

// The shown file's text leaves the text box with its entry.
void forgetShownFileIfGone(platform::qt::Window& window)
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
    forgetEntryStatus(shown);
    shown.clear();
    program().watchedFiles->stopTextDisplay();
    window.editSetText(kTextEditBox, u"");
    window.editSetPlaceholder(kTextEditBox, u"");
    updateTrayToolTip();
}

// The device path of the entry that is highlighted and shown (not hidden by the filter).
std::optional<std::u16string> highlightedPath(platform::qt::Window& window)
{
    std::u16string path;
    const int index = window.listBoxSelection(kFileListBox);
    if (index == platform::qt::kListBoxError || !window.listBoxIsShown(kFileListBox, index) ||
        !window.listBoxText(kFileListBox, index, path)) {
        return std::nullopt;
    }
    return path;
}

// Delete removes the entry that is highlighted now, never one the user no longer sees selected.
void deleteHighlightedEntry(platform::qt::Window& window)
{
    if (const std::optional<std::u16string> path = highlightedPath(window)) {
        program().watchedFiles->removeWatchedFile(*path);
        forgetShownFileIfGone(window);
    }
}

std::optional<std::filesystem::path> hostPathOf(const std::u16string& devicePath)
{
    const Program& state = program();
    return state.deviceRoot ? state.deviceRoot->hostPath(devicePath) : std::nullopt;
}

// The document, or the folder that holds it, opened with the desktop's default application.
void openHighlighted(platform::qt::Window& window, bool folder)
{
    const std::optional<std::u16string> path = highlightedPath(window);
    const std::optional<std::filesystem::path> host = path ? hostPathOf(*path) : std::nullopt;
    auto failed = [](platform::qt::Window& owner) {
        platform::qt::desktopServices().showMessageBox({&owner, uiText(locale::kErrorCaptionString),
                                              uiText(locale::kOpenFailedString), platform::qt::MessageBoxButtons::Ok});
    };
    if (!host) {
        if (path) {
            failed(window);
        }
        return;
    }
    openReportingFailure(window, (folder ? host->parent_path() : *host).u16string(),
                         folder ? "open containing folder" : "open document", failed);
}

void copyHighlightedPath(platform::qt::Window& window)
{
    if (const std::optional<std::u16string> path = highlightedPath(window)) {
        const std::optional<std::filesystem::path> host = hostPathOf(*path);
        platform::qt::copyTextToClipboard(host ? host->u16string() : *path);
    }
}

std::vector<platform::qt::MenuItem> entryMenuItems()
{
    return {{kOpenEntryCommand, uiText(locale::kOpenString), false, {}},
            {kOpenFolderCommand, uiText(locale::kOpenFolderString), false, {}},
            {kCopyPathCommand, uiText(locale::kCopyPathString), false, {}},
            {0, u"", true, {}},
            {kRemoveEntryCommand, uiText(locale::kRemoveFromListString), false, {}}};
}

std::intptr_t handleCommand(platform::qt::Window& window, const platform::qt::Message& message)
{
    highlightShownFile(window);
    switch (message.id) {
    case kFileListBox:
        if (message.code == platform::qt::kListBoxSelectionChange) {
            handleSelectionChange(window);
        } else if (message.code == platform::qt::kListBoxActivate) {
            openHighlighted(window, false);
        }
        break;
    case kOpenEntryCommand:
    case kOpenFolderCommand:
        openHighlighted(window, message.id == kOpenFolderCommand);
        break;
    case kCopyPathCommand:
        copyHighlightedPath(window);
        break;
    case kRemoveEntryCommand:
    case kDeleteButton:
        deleteHighlightedEntry(window);
        break;
    case kClearButton:
        program().watchedFiles->clearWatchedFiles();
        forgetEntryStatuses();
        forgetShownFileIfGone(window);
        break;
    case platform::qt::kIdOk:
    case platform::qt::kIdCancel:
        // Lumera goes to the tray as Hide sends it, this window with it, so that the tray icon
        // and a new start bring the whole window back.
        if (platform::qt::Window* main = program().mainWindow) {
            main->minimise();
        }
        break;
    default:
        return 0;
    }
    return 1;
}

std::intptr_t handleMessage(platform::qt::Window& window, const platform::qt::Message& message)
{
    switch (message.kind) {
    case platform::qt::MessageKind::InitDialog:
        window.setUpFullScreen(platform::qt::kDoneButton | platform::qt::kSizeFullScreen | platform::qt::kInputPanelDown);
        program().filesToViewWindow = &window;
        window.listBoxEnableFilter(kFileListBox, [] { return uiText(locale::kFilterPlaceholderString); });
        window.listBoxSetContextMenu(kFileListBox, entryMenuItems);
        program().language->applyTranslationFile();
        program().watchedFiles->refreshFileListBox();
        return 1;
    case platform::qt::MessageKind::Command:
        return handleCommand(window, message);
    case platform::qt::MessageKind::Destroy:
        if (program().filesToViewWindow == &window) {
            program().filesToViewWindow = nullptr;
            forgetEntryStatuses();
            rowsOfPaths().clear();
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

void resetFilesToViewList(platform::qt::Window& window)
{
    window.listBoxReset(kFileListBox);
    rowsOfPaths().clear();
    rowToHighlight() = platform::qt::kListBoxError;
    updateTrayToolTip();
}

void appendToFilesToViewList(platform::qt::Window& window, const std::u16string& path)
{
    // A path reads from left to right in every language: the mark keeps its leading backslash
    // in front in a mirrored window.
    const int index = window.listBoxAdd(kFileListBox, path, u"\u200E" + platform::readableDevicePath(path));
    if (index == platform::qt::kListBoxError) {
        return;
    }
    rowsOfPaths()[path] = index;
    // A refill keeps the user's selection: the entry of the shown file is highlighted again.
    if (!selectedPathSlot().empty() && path == selectedPathSlot()) {
        rowToHighlight() = index;
        QTimer::singleShot(0, window.widget(), [] {
            if (platform::qt::Window* shown = program().filesToViewWindow) {
                highlightShownFile(*shown);
            }
        });
    }
    if (const std::optional<EntryStatus> status = statusOf(path)) {
        markEntry(window, index, *status);
    }
    updateTrayToolTip();
}

void showEntryStatus(platform::qt::Window& window, const std::u16string& path, const pipeline::EntryStatus& status)
{
    rememberEntryStatus(path, status);
    if (const int row = rowOf(window, path); row != platform::qt::kListBoxError) {
        markEntry(window, row, status);
    }
    // The text itself: the pipeline loads it again when the file's cache file is written.
    if (path == selectedPathSlot()) {
        showPlaceholder(window, status);
    }
    updateTrayToolTip();
}

std::intptr_t filesToViewProcedure(platform::qt::Window& window, const platform::qt::Message& message)
{
    return runGuarded("Files-to-View window", [&] { return handleMessage(window, message); },
                      std::intptr_t{0});
}

}  // namespace lumera::shell
