// The menu bar of a top-level window, built from a menu resource.
#include "platform/qt/Window.h"

#include "platform/qt/accessKeys.h"
#include "platform/qt/trayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lumera::platform::qt {

namespace {
constexpr char kCommandProperty[] = "lumeraCommand";
// The text of the menu resource, kept beside the text shown.
constexpr char kResourceTextProperty[] = "lumeraResourceText";

QString resourceTextOf(const QAction* action)
{
    const QVariant text = action->property(kResourceTextProperty);
    return text.isValid() ? text.toString() : action->text();
}

void addItems(QMenu* menu, const std::vector<MenuItem>& items, Window& window)
{
    for (const MenuItem& item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            addItems(menu->addMenu(QString::fromStdU16String(item.text)), item.items, window);
        } else {
            const QString text = QString::fromStdU16String(item.text);
            QAction* action = menu->addAction(text);
            action->setProperty(kCommandProperty, item.command);
            action->setProperty(kResourceTextProperty, text);
            const int command = item.command;
            QObject::connect(action, &QAction::triggered, [&window, command] {
                window.sendMessage({MessageKind::Command, command, kButtonClicked});
            });
        }
    }
}

void describe(const QList<QAction*>& actions, const QString& prefix, QString& out)
{
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            out += prefix + "-\n";
        } else if (action->menu() != nullptr) {
            describe(action->menu()->actions(), prefix + resourceTextOf(action) + "/", out);
        } else {
            out += prefix + resourceTextOf(action) + "\n";
        }
    }
}

QMenuBar* menuBarOf(QWidget* widget)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget);
    return mainWindow != nullptr && mainWindow->menuWidget() != nullptr ? mainWindow->menuBar()
                                                                        : nullptr;
}
}  // namespace

bool Window::setMenuBar(const MenuResource& menu)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data());
    if (mainWindow == nullptr || destroyed_ || menu.popups.empty()) {
        return false;
    }
    auto* bar = new QMenuBar(mainWindow);
    // Menus stay inside the window on every desktop, so tests and users see the same thing.
    bar->setNativeMenuBar(false);
    std::vector<QString> titles;
    for (const MenuItem& popup : menu.popups) {
        titles.push_back(QString::fromStdU16String(popup.text));
    }
    const std::vector<QString> shown = withAccessKeys(titles, latinAccessKeys_);
    for (std::size_t i = 0; i < menu.popups.size(); ++i) {
        QMenu* popup = bar->addMenu(shown[i]);
        popup->menuAction()->setProperty(kResourceTextProperty, titles[i]);
        addItems(popup, menu.popups[i].items, *this);
    }
    // A bar made while a modal dialog runs stays disabled like the one it replaces.
    if (mainWindow->menuWidget() != nullptr) {
        bar->setEnabled(mainWindow->menuWidget()->isEnabled());
    }
    retireMenuBar();
    mainWindow->setMenuBar(bar);
    // A language written from right to left mirrors the whole program, its message boxes and
    // menus too; its menu's title says which way it is written.
    QGuiApplication::setLayoutDirection(titles.front().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    applyMenuKeyHints();
    refreshTrayMenus(*this);
    return true;
}

// The old bar's popup may be the one whose item opened the dialog that changes the language: its
// event handler is still running below the dialog's loop. Qt would delete the bar at the next
// turn of the innermost loop, so the bar is taken off the window and kept until every modal loop
// and popup has ended.
void Window::retireMenuBar()
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data());
    QWidget* old = mainWindow != nullptr ? mainWindow->menuWidget() : nullptr;
    if (old == nullptr) {
        return;
    }
    mainWindow->layout()->setMenuBar(nullptr);
    old->hide();
    old->setParent(nullptr);
    retiredMenuBars_.emplace_back(old);
    scheduleRetiredMenuBarsDeletion();
}

bool Window::setMenuBarEntryText(int position, const std::u16string& text)
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr) {
        return false;
    }
    const QList<QAction*> entries = bar->actions();
    if (position < 0 || position >= entries.size()) {
        return false;
    }
    entries[position]->setProperty(kResourceTextProperty, QString::fromStdU16String(text));
    // The access keys are chosen again for the new title among the others.
    std::vector<QString> titles;
    for (QAction* entry : entries) {
        titles.push_back(resourceTextOf(entry));
    }
    const std::vector<QString> shown = withAccessKeys(titles, latinAccessKeys_);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i]->setText(shown[i]);
    }
    return true;
}

void Window::setMenuKeyHint(int command, int virtualKey, int modifiers)
{
    const int qtModifiers = (modifiers & kControlKeyDown) ? int(Qt::ControlModifier) : 0;
    menuKeyHints_[command] = QKeySequence(virtualKey | qtModifiers);
    applyMenuKeyHints();
}

// A tab in an item's text puts what follows in the menu's key column, as on the device.
void Window::applyMenuKeyHints()
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr) {
        return;
    }
    for (QAction* action : bar->findChildren<QAction*>()) {
        const QVariant command = action->property(kCommandProperty);
        if (!command.isValid()) {
            continue;
        }
        const auto hint = menuKeyHints_.find(command.toInt());
        QString text = resourceTextOf(action);
        if (hint != menuKeyHints_.end()) {
            text += u'\t' + hint->second.toString(QKeySequence::NativeText);
        }
        action->setText(text);
    }
}

std::u16string Window::menuBarText() const
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr) {
        return {};
    }
    QString out;
    describe(bar->actions(), QString(), out);
    return out.toStdU16String();
}

QMenu* Window::popupMenu() const
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr || bar->actions().isEmpty()) {
        return nullptr;
    }
    if (bar->actions().size() == 1) {
        return bar->actions().first()->menu();
    }
    auto* all = bar->findChild<QMenu*>("allPopups", Qt::FindDirectChildrenOnly);
    if (all == nullptr) {
        all = new QMenu(bar);
        all->setObjectName("allPopups");
        all->addActions(bar->actions());
    }
    return all;
}

bool Window::chooseMenuCommand(int command)
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr) {
        return false;
    }
    for (QAction* action : bar->findChildren<QAction*>()) {
        if (action->property(kCommandProperty).isValid() &&
            action->property(kCommandProperty).toInt() == command) {
            action->trigger();
            return true;
        }
    }
    return false;
}

bool Window::openMenuBarPopup()
{
    QMenuBar* bar = menuBarOf(widget_.data());
    if (bar == nullptr || bar->actions().isEmpty() || !bar->isEnabled()) {
        return false;
    }
    bar->setActiveAction(bar->actions().first());
    return true;
}

}  // namespace lumera::platform::qt
