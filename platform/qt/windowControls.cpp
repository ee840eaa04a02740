// Controls of a window: built from a dialog template, addressed by number.
#include "Window.h"

#include "dialogLayout.h"
#include "dialogUnits.h"
#include "focusRing.h"
#include "desktopServices.h"
#include "windowEventBridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace lumera::ui {

namespace {
constexpr char kSortedProperty[] = "lumeraSorted";
constexpr char16_t kDoneButtonText[] = u"&Done";

QString toQString(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

int iconResourceOf(const ControlTemplate& control)
{
    return QString::fromStdU16String(control.text).toInt();
}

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
    header_->hide();
    layout->addWidget(header_);

    body_ = new QWidget(widget_);
    body_->setFont(QFont(toQString(dialog.fontName), dialog.pointSize));
    layout->addWidget(body_, 1);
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
            button->setAutoDefault(false);
            const int id = control.id;
            QObject::connect(button, &QPushButton::clicked, [this, id] {
                sendMessage({MessageKind::Command, id, kButtonClicked});
            });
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
            list->setProperty(kSortedProperty, (control.styles & kStyleSorted) != 0);
            if (control.styles & kStyleExtendedSelection) {
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
            if (control.styles & kStyleNotify) {
                const int id = control.id;
                QObject::connect(list, &QListWidget::itemSelectionChanged, [this, id] {
                    sendMessage({MessageKind::Command, id, kListBoxSelectionChange});
                });
            }
            widget = list;
            break;
        }
        case ControlKind::EditBox: {
            auto* edit = new QPlainTextEdit(toQString(control.text), body_);
            edit->setFrameShape(frameShape(control.styles));
            edit->setReadOnly((control.styles & kStyleReadOnly) != 0);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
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
    new ResizeWatcher(body_, [this] { placeControls(); });
    new FontWatcher(body_, [this] { layOutControls(dialogBaseUnits(body_->font())); });
}

// The places of the controls at the dialog font's natural size; the body never gets smaller.
void Window::layOutControls(const DialogBaseUnits& units)
{
    layout_ = layOutDialog(controlTemplates_, units);
    for (const ControlTemplate& control : controlTemplates_) {
        if (control.kind == ControlKind::Icon) {
            auto* label = static_cast<QLabel*>(controls_[control.id]);
            const int side = layout_.controls[control.id].natural.width();
            label->setPixmap(resolveIcon(iconResourceOf(control), side).pixmap(side, side));
        }
    }
    body_->setMinimumSize(layout_.naturalSize);
    placeControls();
}

void Window::placeControls()
{
    if (body_ == nullptr) {
        return;
    }
    for (const auto& [id, placement] : layout_.controls) {
        controls_[id]->setGeometry(placeControl(layout_, placement, body_->size()));
    }
}

void Window::placeDialog()
{
    if (owner_ != nullptr) {
        new ClientAreaFollower(widget_, owner_->clientArea());
    } else {
        widget_->adjustSize();
    }
}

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
        const std::u16string text = !title().empty() ? title()
                                    : owner_ != nullptr ? owner_->title() : std::u16string();
        caption->setText(toQString(text));
        header_->show();
    }
    return true;
}

bool Window::hasDoneButton() const
{
    return header_ != nullptr && !header_->isHidden();
}

// The Done button of the title area answers to the number of the command it sends, so that a
// translation can give it its text.
QWidget* Window::control(int id) const
{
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

bool Window::setControlText(int id, const std::u16string& text)
{
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(toQString(text));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(toQString(text));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(toQString(text));
    } else {
        return false;
    }
    return true;
}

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

bool Window::setControlLink(int id, const std::u16string& address)
{
    auto* label = qobject_cast<QLabel*>(control(id));
    if (label == nullptr || address.empty()) {
        return false;
    }
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setForegroundRole(QPalette::Link);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    delete label->findChild<LinkActivator*>();
    new LinkActivator(label, [address] { desktopServices().openWithDefaultHandler(address, nullptr); });
    return true;
}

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
    const QSignalBlocker quiet(list);
    list->clear();
    return true;
}

int Window::listBoxAdd(int id, const std::u16string& text)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr) {
        return kListBoxError;
    }
    const QSignalBlocker quiet(list);
    const QString entry = toQString(text);
    int index = list->count();
    if (list->property(kSortedProperty).toBool()) {
        // After the entries that sort before it or equal it, ignoring case.
        while (index > 0 && QString::compare(list->item(index - 1)->text(), entry,
                                             Qt::CaseInsensitive) > 0) {
            --index;
        }
    }
    list->insertItem(index, entry);
    return index;
}

int Window::listBoxCount(int id) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    return list == nullptr ? kListBoxError : list->count();
}

int Window::listBoxSelection(int id) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || list->selectedItems().isEmpty()) {
        return kListBoxError;
    }
    return list->row(list->selectedItems().first());
}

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
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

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

bool Window::listBoxText(int id, int index, std::u16string& text) const
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    text = list->item(index)->text().toStdU16String();
    return true;
}

bool Window::listBoxDelete(int id, int index)
{
    auto* list = qobject_cast<QListWidget*>(control(id));
    if (list == nullptr || index < 0 || index >= list->count()) {
        return false;
    }
    const QSignalBlocker quiet(list);
    delete list->takeItem(index);
    return true;
}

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
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(toQString(text));
    edit->moveCursor(QTextCursor::End);
    return true;
}

}  // namespace lumera::ui
