// The Files-to-View window: the list of watched files, the text box, Delete and Clear.
#include "shellWindows.h"

#include "DeviceRoot.h"
#include "UiStrings.h"
#include "guard.h"
#include "handlerOpen.h"
#include "desktopServices.h"
#include "pipelineHooks.h"
#include "programState.h"
#include "shellConstants.h"
#include "trayIcon.h"

#include <QCoreApplication>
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

// Where each listed file stands, as the pipeline last said; of a file it has not spoken of, the
// window says nothing.
std::map<std::u16string, EntryStatus>& entryStatuses()
{
    static std::map<std::u16string, EntryStatus> statuses;
    return statuses;
}

std::optional<EntryStatus> statusOf(const std::u16string& path)
{
    const auto found = entryStatuses().find(path);
    return found == entryStatuses().end() ? std::nullopt : std::optional(found->second);
}

std::u16string text(int number)
{
    return locale::uiStrings().text(number);
}

std::u16string failureText(const EntryStatus& status)
{
    return status.reason.empty() ? text(locale::kConversionFailedString)
                                 : text(locale::kConversionFailedString) + u"\n" + status.reason;
}

void markEntry(ui::Window& window, int index, const EntryStatus& status)
{
    switch (status.state) {
    case EntryState::waiting:
        window.listBoxSetEntryMark(kFileListBox, index, ui::EntryMark::pending, text(locale::kWaitingString));
        break;
    case EntryState::converting:
        window.listBoxSetEntryMark(kFileListBox, index, ui::EntryMark::working, text(locale::kConvertingString));
        break;
    case EntryState::converted:
        window.listBoxSetEntryMark(kFileListBox, index, ui::EntryMark::plain, u"");
        break;
    case EntryState::failed:
        window.listBoxSetEntryMark(kFileListBox, index, ui::EntryMark::failed, failureText(status));
        break;
    case EntryState::noText:
        window.listBoxSetEntryMark(kFileListBox, index, ui::EntryMark::empty, text(locale::kNoTextString));
        break;
    }
}

// What the text box says of the shown file while it holds no text.
void showPlaceholder(ui::Window& window, const EntryStatus& status)
{
    switch (status.state) {
    case EntryState::waiting:
    case EntryState::converting: window.editSetPlaceholder(kTextEditBox, text(locale::kConvertingString)); break;
    case EntryState::converted: window.editSetPlaceholder(kTextEditBox, u""); break;
    case EntryState::failed: window.editSetPlaceholder(kTextEditBox, failureText(status)); break;
    case EntryState::noText: window.editSetPlaceholder(kTextEditBox, text(locale::kNoTextString)); break;
    }
}

// The tray icon says how many files are listed and how many wait; counted once per turn of the
// loop, however many entries changed in it.
void updateTrayToolTip()
{
    static bool pending = false;
    if (pending || QCoreApplication::instance() == nullptr) {
        return;
    }
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        ui::Window* main = program().mainWindow;
        ui::Window* window = program().filesToViewWindow;
        if (main == nullptr || main->isDestroyed()) {
            return;
        }
        const int listed = window != nullptr ? std::max(window->listBoxCount(kFileListBox), 0) : 0;
        int waiting = 0;
        for (int i = 0; i < listed; ++i) {
            std::u16string path;
            if (window->listBoxText(kFileListBox, i, path)) {
                const std::optional<EntryStatus> status = statusOf(path);
                waiting += status && (status->state == EntryState::waiting ||
                                      status->state == EntryState::converting);
            }
        }
        QString tip = QString::fromStdU16String(text(locale::kProductNameString));
        if (listed > 0) {
            tip += u'\n' + QString::fromStdU16String(text(locale::kTrayToolTipString))
                               .arg(listed)
                               .arg(waiting);
        }
        ui::setTrayIconToolTip(*main, kTrayIconId, tip);
    });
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
    if (const std::optional<EntryStatus> status = statusOf(path)) {
        showPlaceholder(window, *status);
    } else {
        window.editSetPlaceholder(kTextEditBox, u"");
    }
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
    entryStatuses().erase(shown);
    shown.clear();
    window.editSetText(kTextEditBox, u"");
    window.editSetPlaceholder(kTextEditBox, u"");
    updateTrayToolTip();
}

// The device path of the entry that is highlighted and shown (not hidden by the filter).
std::optional<std::u16string> highlightedPath(ui::Window& window)
{
    std::u16string path;
    const int index = window.listBoxSelection(kFileListBox);
    if (index == ui::kListBoxError || !window.listBoxIsShown(kFileListBox, index) ||
        !window.listBoxText(kFileListBox, index, path)) {
        return std::nullopt;
    }
    return path;
}

// Delete removes the entry that is highlighted now, never one the user no longer sees selected.
void deleteHighlightedEntry(ui::Window& window)
{
    if (const std::optional<std::u16string> path = highlightedPath(window)) {
        pipelineHooks().removeWatchedFile(*path);
        forgetShownFileIfGone(window);
    }
}

std::optional<std::filesystem::path> hostPathOf(const std::u16string& devicePath)
{
    const Program& state = program();
    return state.deviceRoot ? state.deviceRoot->hostPath(devicePath) : std::nullopt;
}

// The document, or the folder that holds it, opened with the desktop's default application.
void openHighlighted(ui::Window& window, bool folder)
{
    const std::optional<std::u16string> path = highlightedPath(window);
    const std::optional<std::filesystem::path> host = path ? hostPathOf(*path) : std::nullopt;
    auto failed = [](ui::Window& owner) {
        ui::desktopServices().showMessageBox({&owner, text(locale::kErrorCaptionString),
                                              text(locale::kOpenFailedString), ui::MessageBoxButtons::Ok});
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

void copyHighlightedPath(ui::Window& window)
{
    if (const std::optional<std::u16string> path = highlightedPath(window)) {
        const std::optional<std::filesystem::path> host = hostPathOf(*path);
        ui::copyTextToClipboard(host ? host->u16string() : *path);
    }
}

std::vector<ui::MenuItem> entryMenuItems()
{
    return {{kOpenEntryCommand, text(locale::kOpenString)},
            {kOpenFolderCommand, text(locale::kOpenFolderString)},
            {kCopyPathCommand, text(locale::kCopyPathString)},
            {0, u"", true},
            {kRemoveEntryCommand, text(locale::kRemoveFromListString)}};
}

std::intptr_t handleCommand(ui::Window& window, const ui::Message& message)
{
    switch (message.id) {
    case kFileListBox:
        if (message.code == ui::kListBoxSelectionChange) {
            handleSelectionChange(window);
        } else if (message.code == ui::kListBoxActivate) {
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
        pipelineHooks().clearWatchedFiles();
        entryStatuses().clear();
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
        window.listBoxEnableFilter(kFileListBox, [] { return text(locale::kFilterPlaceholderString); });
        window.listBoxSetContextMenu(kFileListBox, entryMenuItems);
        pipelineHooks().applyTranslationFile();
        pipelineHooks().refreshFileListBox();
        return 1;
    case ui::MessageKind::Command:
        return handleCommand(window, message);
    case ui::MessageKind::Destroy:
        if (program().filesToViewWindow == &window) {
            program().filesToViewWindow = nullptr;
            entryStatuses().clear();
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

void resetFilesToViewList(ui::Window& window)
{
    window.listBoxReset(kFileListBox);
    updateTrayToolTip();
}

void appendToFilesToViewList(ui::Window& window, const std::u16string& path)
{
    // A path reads from left to right in every language: the mark keeps its leading backslash
    // in front in a mirrored window.
    const int index = window.listBoxAdd(kFileListBox, path, u"\u200E" + platform::readableDevicePath(path));
    // A refill keeps the user's selection: the entry of the shown file is highlighted again.
    if (index == ui::kListBoxError) {
        return;
    }
    if (!selectedPathSlot().empty() && path == selectedPathSlot()) {
        window.listBoxSelect(kFileListBox, index);
    }
    if (const std::optional<EntryStatus> status = statusOf(path)) {
        markEntry(window, index, *status);
    }
    updateTrayToolTip();
}

void showEntryStatus(ui::Window& window, const std::u16string& path, const pipeline::EntryStatus& status)
{
    const std::optional<EntryStatus> before = statusOf(path);
    entryStatuses()[path] = status;
    for (int i = 0; i < window.listBoxCount(kFileListBox); ++i) {
        std::u16string entry;
        if (window.listBoxText(kFileListBox, i, entry) && entry == path) {
            markEntry(window, i, status);
        }
    }
    if (path == selectedPathSlot()) {
        showPlaceholder(window, status);
        // The shown file's text has just been written: it replaces the placeholder.
        if (status.state == EntryState::converted && (!before || before->state != EntryState::converted) &&
            window.controlText(kTextEditBox).empty()) {
            pipelineHooks().startTextDisplay(path);
        }
    }
    updateTrayToolTip();
}

std::intptr_t filesToViewProcedure(ui::Window& window, const ui::Message& message)
{
    return runGuarded("Files-to-View window", [&] { return handleMessage(window, message); },
                      std::intptr_t{0});
}

}  // namespace lumera::shell
