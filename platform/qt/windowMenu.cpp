// The menu bar of a top-level window, built from a menu resource.
#include "Window.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lumera::ui {

namespace {
constexpr char kCommandProperty[] = "lumeraCommand";

void addItems(QMenu* menu, const std::vector<MenuItem>& items, Window& window)
{
    for (const MenuItem& item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            addItems(menu->addMenu(QString::fromStdU16String(item.text)), item.items, window);
        } else {
            QAction* action = menu->addAction(QString::fromStdU16String(item.text));
            action->setProperty(kCommandProperty, item.command);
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
            describe(action->menu()->actions(), prefix + action->text() + "/", out);
        } else {
            out += prefix + action->text() + "\n";
        }
    }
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
    for (const MenuItem& popup : menu.popups) {
        addItems(bar->addMenu(QString::fromStdU16String(popup.text)), popup.items, *this);
    }
    // A bar made while a modal dialog runs stays disabled like the one it replaces.
    if (mainWindow->menuWidget() != nullptr) {
        bar->setEnabled(mainWindow->menuWidget()->isEnabled());
    }
    mainWindow->setMenuBar(bar);
    return true;
}

bool Window::setMenuBarEntryText(int position, const std::u16string& text)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data());
    if (mainWindow == nullptr || mainWindow->menuWidget() == nullptr) {
        return false;
    }
    const QList<QAction*> entries = mainWindow->menuBar()->actions();
    if (position < 0 || position >= entries.size()) {
        return false;
    }
    entries[position]->setText(QString::fromStdU16String(text));
    return true;
}

std::u16string Window::menuBarText() const
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data());
    if (mainWindow == nullptr || mainWindow->menuWidget() == nullptr) {
        return {};
    }
    QString out;
    describe(mainWindow->menuBar()->actions(), QString(), out);
    return out.toStdU16String();
}

bool Window::chooseMenuCommand(int command)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(widget_.data());
    if (mainWindow == nullptr || mainWindow->menuWidget() == nullptr) {
        return false;
    }
    for (QAction* action : mainWindow->menuBar()->findChildren<QAction*>()) {
        if (action->property(kCommandProperty).isValid() &&
            action->property(kCommandProperty).toInt() == command) {
            action->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace lumera::ui
