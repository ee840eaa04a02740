// What a desktop's list of files offers beyond the device's list box: a field that narrows it by
// name, Enter or a double-click on an entry, and a right-click menu.
#include "platform/qt/Window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>

namespace lumera::platform::qt {

namespace {
// The part of an entry that the filter compares: the name after the last backslash.
QString nameOf(const QString& entry)
{
    // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole entry. For "\My
    // Documents\a.doc" the last one is at 13 and mid(14) gives "a.doc".
    return entry.mid(entry.lastIndexOf(u'\\') + 1);
}

// Entries are hidden, not removed, so an index means the same entry whether or not a filter is
// set. An empty filter shows the whole list again.
void applyFilter(QListWidget* list, const QString& filter)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setHidden(!filter.isEmpty() && !nameOf(item->text()).contains(filter, Qt::CaseInsensitive));
    }
}

// Escape in the filter field empties it and gives the list its focus back; Down goes to the list.
class FilterKeys : public QObject {
public:
    // The field is the parent, so this object and the function it holds go away with the field.
    FilterKeys(QLineEdit* field, QListWidget* list, std::function<void()> close)
        : QObject(field), list_(list), close_(std::move(close))
    {
        field->installEventFilter(this);
    }

protected:
    // Returning true keeps the key from the field; false lets the field handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            close_();
            return true;
        }
        if (key == Qt::Key_Down) {
            list_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    }

private:
    QListWidget* list_;
    std::function<void()> close_;
};
}  // namespace

QLineEdit* Window::listBoxFilterField(int id) const
{
    const auto found = filterFields_.find(id);
    return found == filterFields_.end() ? nullptr : found->second;
}

// Refuses a control that is not a list, and a second call for the same list, which would add
// another field and another shortcut.
bool Window::listBoxEnableFilter(int id, std::function<std::u16string()> placeholder)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || listBoxFilterField(id) != nullptr) {
        return false;
    }
    auto* field = new QLineEdit(body_);
    field->setClearButtonEnabled(true);
    field->hide();
    filterFields_[id] = field;
    QObject::connect(field, &QLineEdit::textChanged, list, [list](const QString& text) { applyFilter(list, text); });
    auto close = [this, field, list] {
        // Clearing emits textChanged, which runs applyFilter with an empty text and brings the
        // hidden entries back. The field is hidden before the controls are placed because
        // placeFilterFields skips a hidden field and so leaves the list its full place.
        field->clear();
        field->hide();
        placeControls();
        list->setFocus(Qt::OtherFocusReason);
    };
    new FilterKeys(field, list, close);
    auto* open = new QShortcut(QKeySequence::Find, widget_);
    // The shortcut works while the focus is on the window's widget or on anything inside it, not
    // just on the list.
    open->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(open, &QShortcut::activated, field, [this, field, placeholder = std::move(placeholder)] {
        // The placeholder is asked for at each opening, so a text that has changed since then is
        // picked up.
        field->setPlaceholderText(QString::fromStdU16String(placeholder()));
        field->show();
        placeControls();
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
    return true;
}

// The range is checked before item(index) is used; an index out of range counts as not shown.
bool Window::listBoxIsShown(int id, int index) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    return list != nullptr && index >= 0 && index < list->count() && !list->item(index)->isHidden();
}

// The filter field, while it is open, takes the top of its list's place.
void Window::placeFilterFields()
{
    for (const auto& [id, field] : filterFields_) {
        QWidget* list = control(id);
        // isHidden() tells whether the field itself was hidden. isVisible() would also be false
        // while the window is not yet on the screen, and an open field would be passed over.
        if (field->isHidden()) {
            continue;
        }
        QRect rect = list->geometry();
        // The field gets at most half the height: with a hint of 24, a list 100 high keeps 76, and
        // one 40 high is split 20 and 20. The list must have its full rectangle back before each
        // run, or it would lose another strip.
        const int height = std::min(field->sizeHint().height(), rect.height() / 2);
        field->setGeometry(rect.x(), rect.y(), rect.width(), height);
        list->setGeometry(rect.adjusted(0, height, 0, 0));
    }
}

// Tests a single entry against the open filter, without a pass over the whole list. The index must
// be that of an existing entry.
void Window::refilterListBox(int id, int index)
{
    QLineEdit* field = listBoxFilterField(id);
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (field != nullptr && list != nullptr && !field->text().isEmpty()) {
        QListWidgetItem* item = list->item(index);
        item->setHidden(!nameOf(item->text()).contains(field->text(), Qt::CaseInsensitive));
    }
}

void Window::connectListBoxActivation(QListWidget* list, int id)
{
    QObject::connect(list, &QListWidget::itemActivated, [this, id] {
        // The message names the list but not the entry that was activated.
        sendMessage({MessageKind::Command, id, kListBoxActivate});
    });
}

bool Window::listBoxSetContextMenu(int id, std::function<std::vector<MenuItem>()> items)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr) {
        return false;
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, list,
                     [this, list, items = std::move(items)](const QPoint& position) {
        // A right-click selects the entry under the pointer, as a click does; the menu key
        // acts on the highlighted one.
        QListWidgetItem* item = list->itemAt(position);
        // An entry that is already selected is left as it is, so a selection of several entries is
        // not reduced to one.
        if (item != nullptr && !item->isSelected()) {
            list->setCurrentItem(item);
        }
        // The current entry may be unselected, and then there is nothing for a command to act on
        // and no menu appears.
        if (list->currentItem() == nullptr || !list->currentItem()->isSelected()) {
            return;
        }
        QMenu menu(list);
        // The items are asked for at each request, after the selection is settled, so they can
        // depend on it.
        for (const MenuItem& entry : items()) {
            if (entry.isSeparator) {
                menu.addSeparator();
            } else {
                menu.addAction(QString::fromStdU16String(entry.text))->setData(entry.command);
            }
        }
        // With no entry at the requested position, the menu opens at the middle of the current
        // one. Both points are in the viewport's coordinates.
        const QPoint at = item != nullptr ? position : list->visualItemRect(list->currentItem()).center();
        QPointer<QWidget> alive(widget_);
        QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
        // A menu closed without a choice gives null and sends nothing. A choice sends the same
        // kind of message as an item of the menu bar.
        if (chosen != nullptr && alive) {
            sendMessage({MessageKind::Command, chosen->data().toInt(), kButtonClicked});
        }
    });
    return true;
}

void copyTextToClipboard(const std::u16string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

}  // namespace lumera::platform::qt
