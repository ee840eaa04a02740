#include "windowEventBridge.h"

#include "Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace lumera::ui {

namespace {
// Qt's key codes of letters and digits are the device's virtual key codes; the modifier keys
// have codes of their own.
constexpr int kVirtualShift = 0x10;
constexpr int kVirtualControl = 0x11;
constexpr int kVirtualMenu = 0x12;

int virtualKeyOf(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift: return kVirtualShift;
    case Qt::Key_Control: return kVirtualControl;
    case Qt::Key_Alt: return kVirtualMenu;
    default: return key.key() <= 0xFF ? key.key() : 0;
    }
}
}  // namespace

WindowEventBridge::WindowEventBridge(Window& window, QObject* parent)
    : QObject(parent), window_(window)
{
}

bool WindowEventBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (window_.isDestroyed() || watched != window_.widget()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        event->ignore();
        window_.sendMessage({MessageKind::Close});
        return true;
    case QEvent::KeyPress:
        return handleKey(watched, event);
    case QEvent::WindowActivate:
        window_.sendMessage({MessageKind::Activate, 0, 1});
        return false;
    case QEvent::WindowDeactivate:
        window_.sendMessage({MessageKind::Activate, 0, 0});
        return false;
    case QEvent::ApplicationFontChange:
        window_.sendMessage({MessageKind::FontMetricChange});
        return false;
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        window_.sendMessage({MessageKind::SettingChange});
        return false;
    default:
        return false;
    }
}

bool WindowEventBridge::handleKey(QObject*, QEvent* event)
{
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (window_.owner() != nullptr) {
        // A dialog answers Escape with its cancel command; other keys go on to its owner.
        if (key.key() != Qt::Key_Escape) {
            return false;
        }
        window_.sendMessage({MessageKind::Command, kIdCancel, kButtonClicked});
        return true;
    }
    const int modifiers = (key.modifiers() & Qt::ControlModifier) ? kControlKeyDown : 0;
    window_.sendMessage({MessageKind::KeyDown, virtualKeyOf(key), modifiers});
    return true;
}

ClientAreaFollower::ClientAreaFollower(QWidget* follower, QWidget* clientArea)
    : QObject(follower), follower_(follower)
{
    clientArea->installEventFilter(this);
    follower_->setGeometry(clientArea->rect());
}

bool ClientAreaFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        follower_->setGeometry(static_cast<QWidget*>(watched)->rect());
    }
    return false;
}

ResizeWatcher::ResizeWatcher(QWidget* watched, std::function<void()> onResize)
    : QObject(watched), onResize_(std::move(onResize))
{
    watched->installEventFilter(this);
}

bool ResizeWatcher::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        onResize_();
    }
    return false;
}

}  // namespace lumera::ui
