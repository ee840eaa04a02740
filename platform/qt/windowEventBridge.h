#pragma once
// Turns the Qt events of a window's widgets into the window's messages.

#include <QObject>

#include <functional>

class QWidget;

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

// Calls a function whenever the watched widget changes its size.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* watched, std::function<void()> onResize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onResize_;
};

}  // namespace lumera::ui
