/*
 * Translates Qt events into the messages and calls a Window understands, and holds small event
 * filters that keep dialogs placed and links clickable. WindowEventBridge handles the window's own
 * widget: it consumes Close and the keys it answers, and lets activation, font and theme events go
 * on to Qt. The other filters are children of a widget they serve and end with it; the watchers
 * only observe, while LinkActivator consumes the input that opens its link.
 */
#include "platform/qt/windowEventBridge.h"

#include "platform/qt/Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace lumera::platform::qt {

namespace {
// Qt's key codes of letters and digits are the device's virtual key codes; the modifier keys
// have codes of their own.
constexpr int kVirtualShift = 0x10;
constexpr int kVirtualControl = 0x11;
constexpr int kVirtualMenu = 0x12;

// Key_A is 0x41 and passes unchanged. Codes above 0xFF, such as those of the function keys, give 0
// unless they are one of the three modifiers.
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

// Installs no filter itself; the bridge sees events only after it is installed on the widget. It
// keeps a reference, so the window must outlive it.
WindowEventBridge::WindowEventBridge(Window& window, QObject* parent)
    : QObject(parent), window_(window)
{
}

bool WindowEventBridge::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects, and of a window already destroyed, pass through untouched.
    if (window_.isDestroyed() || watched != window_.widget()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        // Only the window manager closes a window's widget (the program sends Close itself).
        event->ignore();
        // What happens to the window is decided here; returning true keeps Qt's own close handling
        // from running.
        window_.closeFromTitleBar();
        return true;
    case QEvent::KeyPress:
        return handleKey(watched, event);
    case QEvent::WindowActivate:
        // The last value is 1 on activation and 0 on deactivation.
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
        // A modal dialog answers Escape with its cancel command and Enter with its default
        // button; a modeless one leaves both alone. Other keys go on to the owner.
        if (!window_.isModal()) {
            return false;
        }
        switch (key.key()) {
        case Qt::Key_Escape:
            window_.sendMessage({MessageKind::Command, kIdCancel, kButtonClicked});
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            window_.pressDefaultButton();
            return true;
        default:
            return false;
        }
    }
    // F10 without modifiers opens the menu; if that reports false, the key goes on to Qt.
    if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) {
        return window_.openMenuBarPopup();
    }
    const int modifiers = (key.modifiers() & Qt::ControlModifier) ? kControlKeyDown : 0;
    window_.sendMessage({MessageKind::KeyDown, virtualKeyOf(key), modifiers});
    // Consumed even when the key has no virtual code and was sent as 0.
    return true;
}

namespace {
constexpr char kFollowsProperty[] = "lumeraFollowsClientArea";
}  // namespace

ClientAreaFollower::ClientAreaFollower(QWidget* follower, QWidget* clientArea)
    : QObject(follower), follower_(follower), clientArea_(clientArea)
{
    // Must be set before refreshMinimum, which counts only marked children. That search covers
    // direct children, so the follower has to be one of the client area's.
    follower_->setProperty(kFollowsProperty, true);
    clientArea->installEventFilter(this);
    follower_->installEventFilter(this);
    // The client area may not be resized for a while, so the first fit can't wait for an event.
    follower_->setGeometry(clientArea->rect());
    refreshMinimum(clientArea);
}

void ClientAreaFollower::leave(QWidget* follower)
{
    // Cleared before the refresh, so the leaving dialog no longer holds the client area open.
    follower->setProperty(kFollowsProperty, false);
    if (QWidget* clientArea = follower->parentWidget()) {
        refreshMinimum(clientArea);
    }
}

// The client area is never smaller than the largest natural size of the dialogs over it.
void ClientAreaFollower::refreshMinimum(QWidget* clientArea)
{
    QSize minimum(0, 0);
    for (QWidget* child : clientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kFollowsProperty).toBool()) {
            // Takes width and height apart: 200 x 300 and 250 x 100 give 250 x 300. With no dialog
            // left the minimum falls back to 0 x 0.
            minimum = minimum.expandedTo(child->minimumSizeHint());
        }
    }
    clientArea->setMinimumSize(minimum);
}

bool ClientAreaFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clientArea_ && event->type() == QEvent::Resize) {
        follower_->setGeometry(clientArea_->rect());
    } else if (watched == follower_ && event->type() == QEvent::LayoutRequest &&
               follower_->property(kFollowsProperty).toBool()) {
        // A layout request means the dialog's minimum may have changed, for example after a font
        // change.
        refreshMinimum(clientArea_);
    }
    return false;
}

DirectionWatcher::DirectionWatcher(QWidget* watched, std::function<void()> onChange)
    : QObject(watched), onChange_(std::move(onChange))
{
    watched->installEventFilter(this);
}

bool DirectionWatcher::eventFilter(QObject*, QEvent* event)
{
    // The widget already has its new direction when this event arrives, so the callback can read
    // it.
    if (event->type() == QEvent::LayoutDirectionChange) {
        onChange_();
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
    // The widget's size is already the new one here, which placeControls relies on.
    if (event->type() == QEvent::Resize) {
        onResize_();
    }
    return false;
}

}  // namespace lumera::platform::qt

namespace lumera::platform::qt {

// The callback runs on later changes only; the first layout is up to the creator.
FontWatcher::FontWatcher(QWidget* watched, std::function<void()> onFontChange)
    : QObject(watched), onFontChange_(std::move(onFontChange))
{
    watched->installEventFilter(this);
}

bool FontWatcher::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        onFontChange_();
    }
    return false;
}

LinkActivator::LinkActivator(QWidget* link, std::function<void()> open)
    : QObject(link), open_(std::move(open))
{
    link->installEventFilter(this);
}

bool LinkActivator::eventFilter(QObject*, QEvent* event)
{
    // Opens on release of the left button; other buttons pass through.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        open_();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            open_();
            // Consumed, so that Enter on a link doesn't also reach the dialog and press its
            // default button.
            return true;
        }
    }
    return false;
}

}  // namespace lumera::platform::qt
