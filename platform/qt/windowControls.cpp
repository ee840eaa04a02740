// Controls of a window: built from a dialog template, addressed by number.
#include "platform/qt/Window.h"

#include "platform/qt/dialogLayout.h"
#include "platform/qt/dialogUnits.h"
#include "platform/qt/focusRing.h"
#include "platform/qt/desktopServices.h"
#include "platform/qt/windowEventBridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace lumera::platform::qt {

namespace {
// Marks a list box whose entries listBoxAdd must put in order.
constexpr char kSortedProperty[] = "lumeraSorted";
constexpr char16_t kDoneButtonText[] = u"&Done";

QString toQString(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// An icon's template carries its resource number as text: "101" gives 101, and text that is no
// number gives 0.
int iconResourceOf(const ControlTemplate& control)
{
    return QString::fromStdU16String(control.text).toInt();
}

// The always-show style counts only together with the scroll style of the direction asked for;
// without that one the bar stays off.
Qt::ScrollBarPolicy scrollPolicy(std::uint32_t styles, std::uint32_t scrollStyle)
{
    if ((styles & scrollStyle) == 0) {
        return Qt::ScrollBarAlwaysOff;
    }
    return (styles & kStyleAlwaysShowScrollBar) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
}

QFrame::Shape frameShape(std::uint32_t styles)
{
    return (styles & kStyleBorder) ? QFrame::StyledPanel : QFrame::NoFrame;
}
}  // namespace

// Stacks a hidden title area over a body that takes the remaining room. The controls are plain
// children of the body without a Qt layout: layOutControls computes their natural places and
// placeControls sets their geometry.
void Window::buildControls(const DialogTemplate& dialog)
{
    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new QWidget(widget_);
    auto* headerLayout = new QHBoxLayout(header_);
    auto* caption = new QLabel(header_);
    caption->setObjectName("caption");
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    auto* done = new QPushButton(toQString(kDoneButtonText), header_);
    done->setObjectName(kDoneButtonObjectName);
    QObject::connect(done, &QPushButton::clicked, [this] {
        sendMessage({MessageKind::Command, kIdOk, kButtonClicked});
    });
    headerLayout->addWidget(caption);
    headerLayout->addStretch();
    headerLayout->addWidget(done);
    // Stays hidden until setUpFullScreen asks for a Done button; hasDoneButton and control() go by
    // this state.
    header_->hide();
    layout->addWidget(header_);

    body_ = new QWidget(widget_);
    // The controls inherit this font, and the base units below are measured from it, so the
    // template's sizes fit the text they hold. The title area is a sibling and keeps its own font.
    body_->setFont(QFont(toQString(dialog.fontName), dialog.pointSize));
    layout->addWidget(body_, 1);
    // A copy, because a later font change lays the controls out again, after the caller's template
    // may be gone.
    controlTemplates_ = dialog.controls;
    const DialogBaseUnits units = dialogBaseUnits(body_->font());
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::StaticText: {
            // A static text shows its text as it stands, breaking lines between words as the
            // device's does; a translation or a setting may hold anything.
            auto* label = new QLabel(body_);
            label->setTextFormat(Qt::PlainText);
            label->setText(toQString(control.text));
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(body_);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(toQString(control.text), body_);
            // Keeps Qt from picking a button for Enter by itself; WindowEventBridge::handleKey
            // answers that key through pressDefaultButton.
            button->setAutoDefault(false);
            const int id = control.id;
            QObject::connect(button, &QPushButton::clicked, [this, id] {
                sendMessage({MessageKind::Command, id, kButtonClicked});
            });
            // With several such buttons the last one in the template wins.
            if (control.styles & kStyleDefaultButton) {
                defaultButton_ = id;
            }
            widget = button;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(body_);
            list->setFrameShape(frameShape(control.styles));
            list->setVerticalScrollBarPolicy(scrollPolicy(control.styles, kStyleVerticalScroll));
            list->setHorizontalScrollBarPolicy(scrollPolicy(control.styles, kStyleHorizontalScroll));
            // Qt's own sorting stays off; listBoxAdd reads this property and finds the place
            // itself, so the index it returns is the row of the new entry.
            list->setProperty(kSortedProperty, (control.styles & kStyleSorted) != 0);
            if (control.styles & kStyleExtendedSelection) {
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
            // Without this style neither a selection change nor an activation is connected to the
            // window.
            if (control.styles & kStyleNotify) {
                const int id = control.id;
                QObject::connect(list, &QListWidget::itemSelectionChanged, [this, id] {
                    sendMessage({MessageKind::Command, id, kListBoxSelectionChange});
                });
                connectListBoxActivation(list, id);
            }
            widget = list;
            break;
        }
        case ControlKind::EditBox: {
            auto* edit = new QPlainTextEdit(toQString(control.text), body_);
            edit->setFrameShape(frameShape(control.styles));
            const bool readOnly = (control.styles & kStyleReadOnly) != 0;
            edit->setReadOnly(readOnly);
            // A box that is there to be read wraps its lines at its width, as a page does, and
            // keeps a cursor for the keys that move through it (Ctrl+Home and Ctrl+End too).
            edit->setLineWrapMode(readOnly ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            if (readOnly) {
                edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
            edit->setVerticalScrollBarPolicy(scrollPolicy(control.styles, kStyleVerticalScroll));
            edit->setHorizontalScrollBarPolicy(scrollPolicy(control.styles, kStyleHorizontalScroll));
            // Tab moves the focus on; a read-only box has nothing to indent.
            edit->setTabChangesFocus(true);
            widget = edit;
            break;
        }
        }
        if (control.styles & kStyleTabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        controls_[control.id] = widget;
    }
    new FocusRing(widget_);
    layOutControls(units);
    // The watchers come after the first layout and belong to the body. A new size or direction
    // only moves the controls, while a new font changes the base units and with them every natural
    // size.
    new ResizeWatcher(body_, [this] { placeControls(); });
    new DirectionWatcher(body_, [this] { placeControls(); });
    new FontWatcher(body_, [this] { layOutControls(dialogBaseUnits(body_->font())); });
}

// The places of the controls at the dialog font's natural size; the body never gets smaller.
void Window::layOutControls(const DialogBaseUnits& units)
{
    layout_ = layOutDialog(controlTemplates_, units);
    for (const ControlTemplate& control : controlTemplates_) {
        if (control.kind == ControlKind::Icon) {
            // The cast relies on buildControls having made a QLabel for the Icon kind.
            auto* label = static_cast<QLabel*>(controls_[control.id]);
            // The icon is a square as wide as its natural place, and is resolved anew at each
            // layout instead of being stretched after a font change.
            const int side = layout_.controls[control.id].natural.width();
            label->setPixmap(resolveIcon(iconResourceOf(control), side).pixmap(side, side));
        }
    }
    body_->setMinimumSize(layout_.naturalSize);
    // If the body is already larger than the new minimum, no resize event follows, so the watcher
    // would not place the controls.
    placeControls();
}

// Starts from the natural places in layout_ each time, so repeated calls don't add up. The order
// matters: fit to the body, widen buttons, then mirror.
void Window::placeControls()
{
    if (body_ == nullptr) {
        return;
    }
    const bool mirrored = body_->layoutDirection() == Qt::RightToLeft;
    for (const auto& [id, placement] : layout_.controls) {
        QRect rect = placeControl(layout_, placement, body_->size());
        // A button grows to its text (a translation may be longer than the template's width),
        // away from the edge it keeps to.
        if (auto* button = qobject_cast<QPushButton*>(controls_[id])) {
            // For a template width of 50 and a wanted width of 80, a button at 150 to 199 that
            // moves right gets its left edge at 199 + 1 - 80 = 120 and still ends at 199. One that
            // doesn't move right keeps its left edge and grows to the right.
            const int wanted = button->sizeHint().width();
            if (wanted > rect.width()) {
                if (placement.movesRight) {
                    rect.setLeft(rect.right() + 1 - wanted);
                } else {
                    rect.setWidth(wanted);
                }
            }
        }
        // Right-to-left languages see the whole dialog mirrored.
        if (mirrored) {
            // In a body 300 wide, a control at 10 to 59 moves to 300 - 59 - 1 = 240 and ends at
            // 289, so its margin of 10 is now on the right. Coming after the widening, this also
            // mirrors the side a button grew to.
            rect.moveLeft(body_->width() - rect.right() - 1);
        }
        controls_[id]->setGeometry(rect);
    }
    placeFilterFields();
}

// An owned dialog covers its owner's client area and follows its size; the follower belongs to the
// dialog's widget. A window without an owner takes the size its contents ask for.
void Window::placeDialog()
{
    if (owner_ != nullptr) {
        new ClientAreaFollower(widget_, owner_->clientArea());
    } else {
        widget_->adjustSize();
    }
}

// False only for a destroyed window. A window without a title area, or a call without the Done
// flag, succeeds with nothing changed.
bool Window::setUpFullScreen(unsigned flags)
{
    if (destroyed_) {
        return false;
    }
    if (qobject_cast<QMainWindow*>(widget_.data()) != nullptr) {
        // A desktop's top-level window keeps its size; there is no input panel to lower.
        return true;
    }
    if (header_ != nullptr && (flags & kDoneButton)) {
        auto* caption = header_->findChild<QLabel*>("caption");
        // The window's own title comes first, then its owner's, and without either the caption is
        // empty.
        const std::u16string text = !title().empty() ? title()
                                    : owner_ != nullptr ? owner_->title() : std::u16string();
        caption->setText(toQString(text));
        header_->show();
    }
    return true;
}

bool Window::hasDoneButton() const
{
    // Asks whether the title area was hidden explicitly, not whether it is on screen, so the
    // answer is already right before the window itself is shown.
    return header_ != nullptr && !header_->isHidden();
}

// The Done button of the title area answers to the number of the command it sends, so that a
// translation can give it its text.
QWidget* Window::control(int id) const
{
    // While the title area shows, its button takes precedence over a template control with the
    // same number.
    if (id == kIdOk && hasDoneButton()) {
        return header_->findChild<QPushButton*>(kDoneButtonObjectName);
    }
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

bool Window::hasControl(int id) const
{
    return control(id) != nullptr;
}

// Handles labels, buttons and edit boxes; a list box or an unknown number gives false.
bool Window::setControlText(int id, const std::u16string& text)
{
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(toQString(text));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(toQString(text));
        // The width a button needs depends on its text. Placement starts from the template's width
        // again, so a shorter text also lets the button shrink back.
        placeControls();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(toQString(text));
    } else {
        return false;
    }
    return true;
}

// An empty result can mean an empty control, a list box or no such control; hasControl tells
// whether the number exists. A button's text comes back with its & for the shortcut key.
std::u16string Window::controlText(int id) const
{
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text().toStdU16String();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        return button->text().toStdU16String();
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        return edit->toPlainText().toStdU16String();
    }
    return {};
}

// Makes a label look and act like a link, by mouse and by keyboard. The address is copied into the
// handler.
bool Window::setControlLink(int id, const std::u16string& address, std::function<void()> failed)
{
    auto* label = qobject_cast<QLabel*>(control(id));
    // Refused before anything is touched, so a link set earlier stays as it was.
    if (label == nullptr || address.empty()) {
        return false;
    }
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setForegroundRole(QPalette::Link);
    label->setCursor(Qt::PointingHandCursor);
    // The label must be able to take the focus, or the key presses LinkActivator listens for would
    // not reach it.
    label->setFocusPolicy(Qt::StrongFocus);
    // A second call replaces the first; with both activators in place one click would be handled
    // by more than one filter. Deleting nullptr does nothing on the first call.
    delete label->findChild<LinkActivator*>();
    // The outcome may be reported after the label is gone, and then the failure callback is not
    // called.
    QPointer<QLabel> alive(label);
    new LinkActivator(label, [address, alive, failed = std::move(failed)] {
        std::function<void(bool)> reported;
        // Without a failure callback, an empty function is passed on.
        if (failed) {
            reported = [alive, failed](bool opened) {
                if (!opened && alive) {
                    failed();
                }
            };
        }
        desktopServices().openWithDefaultHandler(address, reported);
    });
    return true;
}

// Goes through the button's clicked signal, so the window gets the same Command message as from
// the user. A disabled button ignores the click, yet the result is still true.
bool Window::clickButton(int id)
{
    auto* button = qobject_cast<QPushButton*>(control(id));
    if (button == nullptr) {
        return false;
    }
    button->click();
    return true;
}

// The list box's own operations never raise a selection-change notification; only the user's
// choice does.
bool Window::listBoxReset(int id)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr) {
        return false;
    }
    // Silences the signals of the list widget itself until the method returns. Its model has
    // signals of its own, so the view still learns of the change.
    const QSignalBlocker quiet(list);
    list->clear();
    return true;
}

// For an entry that reads on screen just as it is reported back.
int Window::listBoxAdd(int id, const std::u16string& text)
{
    return listBoxAdd(id, text, text);
}

// The shown text is what the user sees and what the order goes by; the other text is what
// listBoxText gives back. Returns the row of the new entry, or kListBoxError without such a list
// box.
int Window::listBoxAdd(int id, const std::u16string& text, const std::u16string& shown)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr) {
        return kListBoxError;
    }
    const QSignalBlocker quiet(list);
    const QString entry = toQString(shown);
    // An unsorted list appends. In a sorted one holding Apple and Pear, banana starts at 2, passes
    // Pear and stops behind Apple at 1. The search from the end relies on the entries already
    // being in order.
    int index = list->count();
    if (list->property(kSortedProperty).toBool()) {
        // After the entries that sort before it or equal it, ignoring case.
        while (index > 0 && QString::compare(list->item(index - 1)->text(), entry,
                                             Qt::CaseInsensitive) > 0) {
            --index;
        }
    }
    // The item is whole before it joins the list: the view lays it out once.
    auto* item = new QListWidgetItem(entry);
    // Stored only when the two differ; listBoxText falls back to the shown text.
    if (shown != text) {
        item->setData(Qt::UserRole, toQString(text));
    }
    list->insertItem(index, item);
    // Comes after the insertion, when the index names the new entry's row.
    refilterListBox(id, index);
    return index;
}

int Window::listBoxCount(int id) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    return list == nullptr ? kListBoxError : list->count();
}

// With several selected entries this is the first one Qt lists, which need not be the topmost;
// listBoxSelectedIndexes gives them all in order.
int Window::listBoxSelection(int id) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || list->selectedItems().isEmpty()) {
        return kListBoxError;
    }
    return list->row(list->selectedItems().first());
}

// An index of -1 clears the selection. In a list of three, 0 to 2 select an entry and 3 is refused
// without a change.
bool Window::listBoxSelect(int id, int index)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < -1 || index >= list->count()) {
        return false;
    }
    const QSignalBlocker quiet(list);
    list->clearSelection();
    if (index >= 0) {
        list->setCurrentRow(index);
    }
    return true;
}

std::vector<int> Window::listBoxSelectedIndexes(int id) const
{
    std::vector<int> indexes;
    if (auto* list = qobject_cast<QListWidget*>(control(id))) {
        for (QListWidgetItem* item : list->selectedItems()) {
            indexes.push_back(list->row(item));
        }
    }
    // Qt promises no order for the selected items, so the rows are sorted to ascend.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// Changes a single entry; in a list with extended selection the others keep their state, unlike
// with listBoxSelect.
bool Window::listBoxSetSelected(int id, int index, bool selected)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    const QSignalBlocker quiet(list);
    list->item(index)->setSelected(selected);
    return true;
}

// The output text is written only on success.
bool Window::listBoxText(int id, int index, std::u16string& text) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    const QListWidgetItem* item = list->item(index);
    // Present only if the entry was added with a shown text that differs from its own.
    const QVariant own = item->data(Qt::UserRole);
    text = (own.isValid() ? own.toString() : item->text()).toStdU16String();
    return true;
}

bool Window::listBoxDelete(int id, int index)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    const QSignalBlocker quiet(list);
    // takeItem hands the item over to the caller, so it must be deleted here. The entries after it
    // move up by one.
    delete list->takeItem(index);
    return true;
}

// Needs no signal blocker, since an icon, a colour or a tooltip doesn't change the selection.
bool Window::listBoxSetEntryMark(int id, int index, EntryMark mark, const std::u16string& toolTip)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    QListWidgetItem* item = list->item(index);
    QStyle* style = list->style();
    // Marks as tall as a line of the list; a plain entry keeps the room, so the texts align.
    const int side = list->fontMetrics().height();
    // The icon size belongs to the whole list, so marking one entry sets it for the others too.
    list->setIconSize(QSize(side, side));
    QPixmap blank(side, side);
    blank.fill(Qt::transparent);
    switch (mark) {
    case EntryMark::plain:
    case EntryMark::pending: item->setIcon(QIcon(blank)); break;
    case EntryMark::working: item->setIcon(style->standardIcon(QStyle::SP_BrowserReload)); break;
    case EntryMark::failed: item->setIcon(style->standardIcon(QStyle::SP_MessageBoxCritical)); break;
    case EntryMark::empty: item->setIcon(style->standardIcon(QStyle::SP_MessageBoxInformation)); break;
    }
    // A pending entry has the same blank icon as a plain one and differs by its greyed text. The
    // other marks set the normal colour again, so an entry that was pending loses its grey.
    const QPalette::ColorGroup group = mark == EntryMark::pending ? QPalette::Disabled : QPalette::Active;
    item->setForeground(list->palette().brush(group, QPalette::Text));
    item->setToolTip(toQString(toolTip));
    return true;
}

bool Window::editSetPlaceholder(int id, const std::u16string& text)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(control(id));
    if (edit == nullptr) {
        return false;
    }
    edit->setPlaceholderText(toQString(text));
    return true;
}

// Replaces the whole text and, unlike editAppend, puts the cursor back at the start and drops the
// undo history.
bool Window::editSetText(int id, const std::u16string& text)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(control(id));
    if (edit == nullptr) {
        return false;
    }
    edit->setPlainText(toQString(text));
    return true;
}

bool Window::editAppend(int id, const std::u16string& text)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(control(id));
    if (edit == nullptr) {
        return false;
    }
    // Through a cursor of its own: the view, the reader's cursor and selection stay where they
    // are while a text arrives.
    QTextCursor reader = edit->textCursor();
    // Kept as plain numbers, because the copied cursor also belongs to the document and would
    // itself move when text is inserted at its place.
    const int anchor = reader.anchor();
    const int position = reader.position();
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(toQString(text));
    // A reader's cursor at the end (an empty box) would move along with the text.
    if (edit->textCursor().position() != position || edit->textCursor().anchor() != anchor) {
        // The first call puts both ends at the anchor and the second moves only the position,
        // which restores the selection with its direction.
        reader.setPosition(anchor);
        reader.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(reader);
    }
    return true;
}

}  // namespace lumera::platform::qt
