/*
 * Shows tray icons for windows and passes clicks on them to the window as TrayCallback messages.
 * The icons sit in one map keyed by window and identifier; each is a child of the window's widget,
 * so the map holds guarded pointers that turn null when Qt deletes the icon with its parent.
 * Lookups therefore treat a null entry like a missing one.
 */
#include "platform/qt/trayIcon.h"

#include "platform/qt/Window.h"
#include "platform/qt/desktopServices.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <map>
#include <utility>

namespace lumera::platform::qt {

namespace {
std::map<std::pair<Window*, int>, QPointer<QSystemTrayIcon>>& trayIcons()
{
    static std::map<std::pair<Window*, int>, QPointer<QSystemTrayIcon>> icons;
    return icons;
}
}  // namespace

bool addTrayIcon(Window& window, int id, const QIcon& image)
{
    if (!desktopServices().isTrayAvailable() || window.widget() == nullptr) {
        return false;
    }
    // The slot is null for a new key and also for an icon that went away with its widget, so such
    // an identifier can be used again.
    QPointer<QSystemTrayIcon>& slot = trayIcons()[{&window, id}];
    if (!slot.isNull()) {
        return false;
    }
    slot = new QSystemTrayIcon(image, window.widget());
    // The handler finds the window through the guarded widget at the time of the click, and drops
    // the click when that yields no window.
    QPointer<QWidget> target(window.widget());
    QObject::connect(slot.data(), &QSystemTrayIcon::activated,
                     [target, id](QSystemTrayIcon::ActivationReason reason) {
                         Window* owner = Window::fromWidget(target.data());
                         if (owner == nullptr) {
                             return;
                         }
                         // Trigger is the plain click; a double click, a middle click and a
                         // context request all count as the other event.
                         const int event = reason == QSystemTrayIcon::Trigger ? kLeftButtonDown
                                                                               : kOtherMouseEvent;
                         owner->sendMessage({MessageKind::TrayCallback, id, event});
                     });
    slot->setContextMenu(window.popupMenu());
    slot->show();
    return true;
}

bool hasTrayIcon(Window& window)
{
    for (const auto& [key, icon] : trayIcons()) {
        if (key.first == &window && !icon.isNull()) {
            // An icon object can outlive the desktop's tray, so the tray is asked for again here.
            return desktopServices().isTrayAvailable();
        }
    }
    return false;
}

void refreshTrayMenus(Window& window)
{
    for (const auto& [key, icon] : trayIcons()) {
        if (key.first == &window && !icon.isNull()) {
            icon->setContextMenu(window.popupMenu());
        }
    }
}

bool setTrayIconToolTip(Window& window, int id, const QString& text)
{
    QSystemTrayIcon* icon = trayIconOf(window, id);
    if (icon == nullptr) {
        return false;
    }
    icon->setToolTip(text);
    return true;
}

bool deleteTrayIcon(Window& window, int id)
{
    const auto found = trayIcons().find({&window, id});
    if (found == trayIcons().end()) {
        return false;
    }
    // Copied first, because erasing destroys the map's own pointer. The entry goes even if the
    // icon is already gone; the result is then false.
    QPointer<QSystemTrayIcon> icon = found->second;
    trayIcons().erase(found);
    if (icon.isNull()) {
        return false;
    }
    icon->hide();
    delete icon.data();
    return true;
}

QSystemTrayIcon* trayIconOf(Window& window, int id)
{
    const auto found = trayIcons().find({&window, id});
    return found == trayIcons().end() ? nullptr : found->second.data();
}

}  // namespace lumera::platform::qt
