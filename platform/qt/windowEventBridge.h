#pragma once
// Turns the Qt events of a window's widgets into the window's messages.

#include <QObject>

#include <functional>

class QWidget;

namespace lumera::platform::qt {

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

// Keeps a dialog's widget over its owner's client area as the owner is resized, and the client
// area no smaller than the dialog's natural size.
class ClientAreaFollower : public QObject {
public:
    ClientAreaFollower(QWidget* follower, QWidget* clientArea);
    // The dialog is going away: its size no longer holds the client area.
    static void leave(QWidget* follower);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void refreshMinimum(QWidget* clientArea);
    QWidget* follower_;
    QWidget* clientArea_;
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

// Calls a function whenever the watched widget's layout direction changes.
class DirectionWatcher : public QObject {
public:
    DirectionWatcher(QWidget* watched, std::function<void()> onChange);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onChange_;
};

// Calls a function whenever the watched widget's font changes.
class FontWatcher : public QObject {
public:
    FontWatcher(QWidget* watched, std::function<void()> onFontChange);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onFontChange_;
};

// Opens a link when it is clicked, or when Enter or Space is pressed on it.
class LinkActivator : public QObject {
public:
    LinkActivator(QWidget* link, std::function<void()> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> open_;
};

}  // namespace lumera::platform::qt
