#pragma once
// Turns the Qt events of a window's widgets into the window's messages.

#include <QObject>

namespace lumera::ui {

class Window;

class WindowEventBridge : public QObject {
public:
    WindowEventBridge(Window& window, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QObject* watched, QEvent* event);
    Window& window_;
};

// Keeps a dialog's widget over its owner's client area as the owner is resized.
class ClientAreaFollower : public QObject {
public:
    ClientAreaFollower(QWidget* follower, QWidget* clientArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* follower_;
};

}  // namespace lumera::ui
