#pragma once
// The notification-tray icon of a window. A tap on it reaches the window as a TrayCallback
// message with the icon's identifier and kLeftButtonDown; other clicks with kOtherMouseEvent.
// A right-click also opens the window's menu-bar popup (Window::popupMenu()).

#include <QIcon>

class QSystemTrayIcon;

namespace lumera::platform::qt {

class Window;

// False when the desktop has no tray (the program goes on without the icon) or the window
// already has an icon with that identifier.
bool addTrayIcon(Window& window, int id, const QIcon& image);
// True while the window has an icon in a tray that is there.
bool hasTrayIcon(Window& window);
// The icons of the window offer its current menu-bar popup.
void refreshTrayMenus(Window& window);
// What the icon says when the pointer rests on it; false without such an icon.
bool setTrayIconToolTip(Window& window, int id, const QString& text);
// False when the window has no icon with that identifier.
bool deleteTrayIcon(Window& window, int id);
// The icon's Qt object, or nullptr; lets a test act as the user.
QSystemTrayIcon* trayIconOf(Window& window, int id);

}  // namespace lumera::platform::qt
