/*
 * Creates windows and dialogs on Qt widgets, passes messages to their procedures and takes them
 * down again. A Window is tied to its widget: the widget's destroyed signal deletes the Window,
 * and a widget property leads back to it. Because either can vanish while a procedure or a nested
 * loop runs, pointers are checked against the set of live windows or held in a QPointer. destroy()
 * tells the procedure at once but leaves deletion to the event loop. Modal dialogs run a nested
 * loop that endDialog() or destroy() ends, and replaced menu bars wait until such loops are over.
 */
#include "platform/qt/Window.h"

#include "platform/qt/timerService.h"
#include "platform/qt/trayIcon.h"
#include "platform/qt/windowEventBridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <set>

namespace lumera::platform::qt {

namespace {
// The main window opens at a handheld's proportions (3 by 4) and can be resized.
constexpr int kTopLevelWidth = 360;
constexpr int kTopLevelHeight = 480;
// The dynamic property under which a window's widget carries its Window pointer; fromWidget()
// reads it.
constexpr char kWindowProperty[] = "lumeraWindow";

// Every Window from constructor to destructor. Looking a pointer up here does not dereference it,
// so a pointer that may be stale can be tested before use.
std::set<Window*>& liveWindows()
{
    static std::set<Window*> windows;
    return windows;
}

// Modal dialog loops running now, outermost included.
int modalLoopDepth = 0;
// True while a check is queued, so that repeated requests share one timer.
bool retiredMenuBarsDeletionPending = false;
// While a message box or a popup is open, replaced menu bars are looked at again this often.
constexpr int kRetiredMenuBarsRetryMs = 200;

// A window opens within the screen's available area, frame included, whatever the scale; the
// screen of the pointer is the one it opens on.
void fitIntoScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Room for a title bar and borders, which the window manager adds outside the window.
    const int frameHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                            2 * window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // With 800 by 400 available and a frame height of 30, a 360 by 480 window shrinks to 360 by
    // 370. If it then has to move, it goes 220 from the left and (400 - 370 - 30) / 2 + 30 = 30
    // from the top, which leaves the title bar its room.
    const QSize fitted = window.size().boundedTo(QSize(available.width(), available.height() - frameHeight));
    window.resize(fitted);
    if (!available.contains(QRect(window.pos(), fitted))) {
        window.move(available.topLeft() + QPoint((available.width() - fitted.width()) / 2,
                                                 (available.height() - fitted.height() - frameHeight) / 2 +
                                                     frameHeight));
    }
}

// Empty until setIconResolver() is called; resolveIcon() tests for that.
std::function<QIcon(int, int)>& iconResolver()
{
    static std::function<QIcon(int, int)> resolver;
    return resolver;
}
}  // namespace

Window::Window(std::u16string className, WindowProcedure procedure, Window* owner)
    : className_(std::move(className)), procedure_(std::move(procedure)), owner_(owner)
{
    liveWindows().insert(this);
}

Window::~Window()
{
    // Leaves the set first, so lookups during the rest of the destruction no longer find this
    // window.
    liveWindows().erase(this);
    // The window may go while a replaced bar's popup still runs: the bars go after it.
    for (const QPointer<QWidget>& bar : retiredMenuBars_) {
        if (bar) {
            bar->deleteLater();
        }
    }
    // The owner may have been deleted before its dialog; its pointer is followed only if it is
    // still in the set.
    if (owner_ != nullptr && liveWindows().count(owner_) != 0) {
        owner_->forgetOwnedDialog(this);
    }
}

Window* Window::fromWidget(const QWidget* widget)
{
    if (widget == nullptr) {
        return nullptr;
    }
    // A widget without the property yields a null pointer, which is not in the set, so both an
    // unrelated widget and a deleted Window give nullptr.
    auto* window = static_cast<Window*>(widget->property(kWindowProperty).value<void*>());
    return liveWindows().count(window) != 0 ? window : nullptr;
}

Window* Window::createTopLevel(const std::u16string& className, const std::u16string& title,
                               WindowProcedure procedure, ShowCommand show)
{
    auto* window = new Window(className, std::move(procedure), nullptr);
    auto* mainWindow = new QMainWindow;
    mainWindow->setWindowTitle(QString::fromStdU16String(title));
    mainWindow->setProperty(kWindowProperty, QVariant::fromValue<void*>(window));
    auto* client = new QWidget(mainWindow);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Base);
    mainWindow->setCentralWidget(client);
    mainWindow->resize(kTopLevelWidth, kTopLevelHeight);
    fitIntoScreen(*mainWindow);
    window->widget_ = mainWindow;
    // From here the widget decides the Window's lifetime: deleting the widget deletes the Window,
    // so callers must not delete it themselves.
    QObject::connect(mainWindow, &QObject::destroyed, [window] { delete window; });
    mainWindow->installEventFilter(new WindowEventBridge(*window, mainWindow));

    // Create arrives before the window is shown, but with its widget, title and size already in
    // place.
    if (window->procedure_(*window, {MessageKind::Create}) == -1) {
        // A refused window never existed: no Destroy message follows.
        window->destroyed_ = true;
        timerService().forgetWindow(*window);
        // Also deletes the Window, through the destroyed connection above.
        delete mainWindow;
        return nullptr;
    }
    switch (show) {
    case ShowCommand::Normal: mainWindow->show(); break;
    case ShowCommand::Minimised: mainWindow->showMinimized(); break;
    case ShowCommand::Hidden: break;
    }
    return window;
}

Window* Window::createDialog(const DialogTemplate& dialog, Window* owner, WindowProcedure procedure)
{
    // A dialog that opened now would miss its owner's clean-up; runModalDialog() turns this
    // nullptr into -1.
    if (owner != nullptr && owner->destroyed_) {
        return nullptr;
    }
    auto* window = new Window(u"#dialog", std::move(procedure), owner);
    // With an owner the dialog is a child widget inside the client area, not a desktop window;
    // without one it is a top-level frame.
    QWidget* parent = owner != nullptr ? owner->clientArea() : nullptr;
    auto* frame = new QFrame(parent);
    frame->setProperty(kWindowProperty, QVariant::fromValue<void*>(window));
    frame->setAutoFillBackground(true);
    frame->setWindowTitle(QString::fromStdU16String(dialog.title));
    window->widget_ = frame;
    QObject::connect(frame, &QObject::destroyed, [window] { delete window; });
    frame->installEventFilter(new WindowEventBridge(*window, frame));
    window->buildControls(dialog);
    window->placeDialog();
    // Registered before InitDialog, so that an owner destroyed by the procedure takes this dialog
    // along.
    if (owner != nullptr) {
        owner->ownedDialogs_.push_back(window);
    }

    // The procedure may end or destroy the dialog, or even run a loop in which its widget is
    // deleted; after the call, alive must be tested before window is touched.
    QPointer<QFrame> alive(frame);
    window->procedure_(*window, {MessageKind::InitDialog});
    if (alive.isNull() || window->destroyed_ || window->dialogEnded_) {
        // A dialog that ended itself is returned unshown, so that runModalDialog() can still read
        // its result and destroy it.
        return alive.isNull() ? nullptr : window;
    }
    frame->show();
    frame->raise();
    window->focusFirstControl();
    return window;
}

int Window::runModalDialog(const DialogTemplate& dialog, Window* owner, WindowProcedure procedure)
{
    // The control that had the focus gets it back when the dialog ends.
    QPointer<QWidget> focusBefore =
        owner != nullptr && owner->widget_ ? owner->widget_->window()->focusWidget() : nullptr;
    Window* window = createDialog(dialog, owner, std::move(procedure));
    if (window == nullptr) {
        return -1;
    }
    QPointer<QWidget> alive(window->widget_);
    // Skipped when InitDialog already ended the dialog: endDialog(3) there makes this method
    // return 3 without a loop having run.
    if (!window->dialogEnded_ && !window->destroyed_) {
        window->modal_ = true;
        // createDialog() set the focus while modal_ was still false; this second call moves it to
        // the default button.
        window->focusFirstControl();
        QMainWindow* ownerMain = owner != nullptr ? qobject_cast<QMainWindow*>(owner->widget_) : nullptr;
        if (ownerMain != nullptr) {
            ownerMain->menuBar()->setEnabled(false);
        }
        // The owner's other dialogs lie under this one: Tab must not wander into them.
        std::vector<QPointer<QWidget>> covered;
        for (Window* other : owner != nullptr ? owner->ownedDialogs_ : std::vector<Window*>()) {
            // Only dialogs that are enabled now are noted, so a nested modal dialog does not
            // re-enable, on its end, what an outer one disabled.
            if (other != window && other->widget_ && other->widget_->isEnabled()) {
                other->widget_->setEnabled(false);
                covered.emplace_back(other->widget_);
            }
        }
        QEventLoop loop;
        // Refers to the local loop, so it must not be called once this block is left.
        window->endModalLoop_ = [&loop] { loop.quit(); };
        ++modalLoopDepth;
        loop.exec();
        // Inner loops leave the retired menu bars alone; the outermost one asks for their
        // deletion.
        if (--modalLoopDepth == 0) {
            scheduleRetiredMenuBarsDeletion();
        }
        for (const QPointer<QWidget>& other : covered) {
            if (other) {
                other->setEnabled(true);
            }
        }
        // The owner may have gone during the loop, and its menu bar with it.
        if (ownerMain != nullptr && liveWindows().count(owner) != 0) {
            ownerMain->menuBar()->setEnabled(true);
        }
    }
    // The widget was deleted while the loop ran, for example along with its owner: there is no
    // result left to read, and window must not be dereferenced.
    if (alive.isNull() || liveWindows().count(window) == 0) {
        return 0;
    }
    // Cleared before destroy(), which would otherwise call into the loop that no longer exists.
    window->endModalLoop_ = nullptr;
    const int result = window->dialogResult_;
    window->destroy();
    if (focusBefore) {
        focusBefore->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

// Messages to a destroyed window are dropped with result 0. Close destroys the window whatever the
// procedure answers, unless the procedure has already done so.
std::intptr_t Window::sendMessage(const Message& message)
{
    if (destroyed_) {
        return 0;
    }
    const std::intptr_t result = procedure_(*this, message);
    if (message.kind == MessageKind::Close && !destroyed_) {
        destroy();
    }
    return result;
}

void Window::postMessage(const Message& message)
{
    // The message may be delivered after the widget or the Window has gone; the lambda finds the
    // window again through the widget and drops the message if there is none.
    QPointer<QWidget> target(widget_);
    QMetaObject::invokeMethod(
        widget_.data(),
        [target, message] {
            if (Window* window = fromWidget(target.data())) {
                window->sendMessage(message);
            }
        },
        Qt::QueuedConnection);
}

void Window::destroy()
{
    if (destroyed_) {
        return;
    }
    // Set before anything else, so that a procedure that calls destroy() again while it handles
    // Destroy returns at once.
    destroyed_ = true;
    // A copy, because each dialog's destroy() removes it from ownedDialogs_ during the loop.
    const std::vector<Window*> owned = ownedDialogs_;
    for (Window* dialog : owned) {
        // Handling one dialog's Destroy may have deleted another that the copy still lists.
        if (liveWindows().count(dialog) != 0) {
            dialog->destroy();
        }
    }
    // Called directly: sendMessage() drops everything once destroyed_ is set. The owned dialogs
    // have had their Destroy by now.
    procedure_(*this, {MessageKind::Destroy});
    timerService().forgetWindow(*this);
    if (owner_ != nullptr) {
        owner_->forgetOwnedDialog(this);
    }
    // Lets runModalDialog() return when its dialog is destroyed instead of ended.
    if (endModalLoop_) {
        endModalLoop_();
    }
    if (widget_) {
        widget_->hide();
        if (owner_ != nullptr) {
            ClientAreaFollower::leave(widget_);
        }
        // Deferred, because destroy() may run inside one of this widget's own event handlers; the
        // Window goes with the widget.
        widget_->deleteLater();
    }
}

// Does nothing for a dialog not in the list, so destroy() and the destructor can both call it.
void Window::forgetOwnedDialog(Window* dialog)
{
    ownedDialogs_.erase(std::remove(ownedDialogs_.begin(), ownedDialogs_.end(), dialog),
                        ownedDialogs_.end());
}

void Window::show()
{
    if (widget_) {
        widget_->show();
    }
}

void Window::hide()
{
    if (widget_) {
        widget_->hide();
    }
}

void Window::minimise()
{
    // Does nothing for a dialog inside an owner, which is a child widget and cannot be minimised
    // by itself.
    if (!widget_ || !widget_->isWindow()) {
        return;
    }
    if (hasTrayIcon(*this)) {
        widget_->hide();
    } else {
        widget_->showMinimized();
    }
}

bool Window::isInBackground() const
{
    // Hidden covers the tray case of minimise(), but also a window hidden by hide() or not shown
    // yet.
    return widget_ && widget_->isWindow() && (widget_->isHidden() || widget_->isMinimized());
}

// On the device the title bar's close button sends a program to the background; without a
// tray icon to bring it back, closing means closing.
void Window::closeFromTitleBar()
{
    if (widget_ && widget_->isWindow() && hasTrayIcon(*this)) {
        minimise();
    } else {
        sendMessage({MessageKind::Close});
    }
}

// The first control with a tab stop takes the focus, as the device's dialogs do; a modal
// dialog gives it to its default button, which Enter presses.
void Window::focusFirstControl()
{
    QWidget* target = nullptr;
    if (modal_) {
        // The Done button sits in the header and is found by its object name; another default
        // button is looked up by number.
        target = defaultButton_ == kIdOk && hasDoneButton()
                     ? header_->findChild<QWidget*>(kDoneButtonObjectName)
                     : control(defaultButton_);
    }
    // Runs in template order and has an effect only while no target is found, so it is also the
    // fallback for a modal dialog without its default button.
    for (const ControlTemplate& control : controlTemplates_) {
        if (target == nullptr && (control.styles & kStyleTabStop) && controls_[control.id]->isEnabled()) {
            target = controls_[control.id];
        }
    }
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void Window::pressDefaultButton()
{
    QWidget* focused = widget_ ? widget_->focusWidget() : nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
        button->click();
    } else if (!clickButton(defaultButton_)) {
        // When clickButton() reports no click, the procedure still gets the default button's
        // command.
        sendMessage({MessageKind::Command, defaultButton_, kButtonClicked});
    }
}

void Window::bringToForeground()
{
    if (!widget_ || destroyed_) {
        return;
    }
    // Restores a minimised window only, since showNormal() would also undo a maximised state.
    if (widget_->isMinimized()) {
        widget_->showNormal();
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
    // In order of creation, so the newest visible dialog ends up on top.
    for (Window* dialog : ownedDialogs_) {
        if (dialog->widget_ && dialog->widget_->isVisible()) {
            dialog->widget_->raise();
        }
    }
}

bool Window::isShown() const
{
    // Qt counts a minimised window as visible, so it is shown in this sense too.
    return widget_ && !destroyed_ && widget_->isVisible();
}

bool Window::isMinimised() const
{
    return widget_ && widget_->isWindow() && widget_->isMinimized();
}

std::u16string Window::title() const
{
    return widget_ ? widget_->windowTitle().toStdU16String() : std::u16string();
}

// Hides the dialog and records the result but does not destroy it; runModalDialog() does that
// after its loop. During InitDialog there is no loop to end yet, and dialogEnded_ carries the
// news.
void Window::endDialog(int result)
{
    dialogResult_ = result;
    dialogEnded_ = true;
    if (widget_) {
        widget_->hide();
    }
    if (endModalLoop_) {
        endModalLoop_();
    }
}

bool Window::startTimer(int id, unsigned milliseconds)
{
    // Refused once destroy() has begun, so no new timer slips in behind its forgetWindow() call.
    return !destroyed_ && timerService().startTimer(*this, id, milliseconds);
}

bool Window::stopTimer(int id)
{
    return timerService().stopTimer(*this, id);
}

void Window::invalidate()
{
    // Counted even when the widget is gone.
    ++repaintRequests_;
    if (widget_) {
        widget_->update();
        if (QWidget* client = clientArea()) {
            client->update();
        }
    }
}

QWidget* Window::clientArea() const
{
    if (auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data())) {
        return mainWindow->centralWidget();
    }
    // A dialog whose body has not been set falls back to its whole frame.
    return body_ != nullptr ? body_ : widget_.data();
}

void Window::scheduleRetiredMenuBarsDeletion(int delayMs)
{
    if (retiredMenuBarsDeletionPending || QCoreApplication::instance() == nullptr) {
        return;
    }
    retiredMenuBarsDeletionPending = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        // Reset first; otherwise the retry below would be turned away as already pending.
        retiredMenuBarsDeletionPending = false;
        if (modalLoopDepth > 0) {
            return;  // the end of the outermost loop looks again
        }
        if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) {
            scheduleRetiredMenuBarsDeletion(kRetiredMenuBarsRetryMs);
            return;
        }
        for (Window* window : liveWindows()) {
            for (const QPointer<QWidget>& bar : window->retiredMenuBars_) {
                // A bar that has gone already gives a null pointer, which delete ignores.
                delete bar.data();
            }
            window->retiredMenuBars_.clear();
        }
    });
}

Window* findTopLevelWindow(const std::u16string& className, const std::u16string& title)
{
    // If several windows match, the set's pointer order decides which is returned, not their age.
    // Dialogs without an owner take part too, under the class name #dialog.
    for (Window* window : liveWindows()) {
        if (window->owner() == nullptr && !window->isDestroyed() &&
            window->className() == className && window->title() == title) {
            return window;
        }
    }
    return nullptr;
}

void setIconResolver(std::function<QIcon(int, int)> resolver)
{
    iconResolver() = std::move(resolver);
}

QIcon resolveIcon(int resource, int pixelSize)
{
    // Gives a null icon while no resolver is set.
    return iconResolver() ? iconResolver()(resource, pixelSize) : QIcon();
}

}  // namespace lumera::platform::qt
