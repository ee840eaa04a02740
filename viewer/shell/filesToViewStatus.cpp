// How the Files-to-View window shows where its files stand: the entries' marks, the text box's
// placeholder and the tray icon's tooltip.
#include "viewer/shell/filesToViewStatus.h"

#include "viewer/locale/UiStrings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "platform/qt/trayIcon.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace lumera::shell {

using pipeline::EntryState;
using pipeline::EntryStatus;


// Where each listed file stands, as the pipeline last said; of a file it has not spoken of, the
// window says nothing.
namespace {
std::map<std::u16string, EntryStatus>& entryStatuses()
{
    static std::map<std::u16string, EntryStatus> statuses;
    return statuses;
}

}  // namespace

void rememberEntryStatus(const std::u16string& path, const EntryStatus& status)
{
    entryStatuses()[path] = status;
}

void forgetEntryStatus(const std::u16string& path)
{
    entryStatuses().erase(path);
}

void forgetEntryStatuses()
{
    entryStatuses().clear();
}

std::optional<EntryStatus> statusOf(const std::u16string& path)
{
    const auto found = entryStatuses().find(path);
    return found == entryStatuses().end() ? std::nullopt : std::optional(found->second);
}

std::u16string uiText(int number)
{
    return locale::uiStrings().text(number);
}

namespace {
std::u16string failureText(const EntryStatus& status)
{
    return status.reason.empty() ? uiText(locale::kConversionFailedString)
                                 : uiText(locale::kConversionFailedString) + u"\n" + status.reason;
}

}  // namespace

void markEntry(platform::qt::Window& window, int index, const EntryStatus& status)
{
    switch (status.state) {
    case EntryState::waiting:
        window.listBoxSetEntryMark(kFileListBox, index, platform::qt::EntryMark::pending, uiText(locale::kWaitingString));
        break;
    case EntryState::converting:
        window.listBoxSetEntryMark(kFileListBox, index, platform::qt::EntryMark::working, uiText(locale::kConvertingString));
        break;
    case EntryState::converted:
        window.listBoxSetEntryMark(kFileListBox, index, platform::qt::EntryMark::plain, u"");
        break;
    case EntryState::failed:
        window.listBoxSetEntryMark(kFileListBox, index, platform::qt::EntryMark::failed, failureText(status));
        break;
    case EntryState::noText:
        window.listBoxSetEntryMark(kFileListBox, index, platform::qt::EntryMark::empty, uiText(locale::kNoTextString));
        break;
    }
}

// What the text box says of the shown file while it holds no text.
void showPlaceholder(platform::qt::Window& window, const EntryStatus& status)
{
    switch (status.state) {
    case EntryState::waiting:
    case EntryState::converting: window.editSetPlaceholder(kTextEditBox, uiText(locale::kConvertingString)); break;
    case EntryState::converted: window.editSetPlaceholder(kTextEditBox, u""); break;
    case EntryState::failed: window.editSetPlaceholder(kTextEditBox, failureText(status)); break;
    case EntryState::noText: window.editSetPlaceholder(kTextEditBox, uiText(locale::kNoTextString)); break;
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
        platform::qt::Window* main = program().mainWindow;
        platform::qt::Window* window = program().filesToViewWindow;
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
        QString tip = QString::fromStdU16String(uiText(locale::kProductNameString));
        if (listed > 0) {
            tip += u'\n' + QString::fromStdU16String(uiText(locale::kTrayToolTipString))
                               .arg(listed)
                               .arg(waiting);
        }
        platform::qt::setTrayIconToolTip(*main, kTrayIconId, tip);
    });
}

}  // namespace lumera::shell
