/*
 * Lays a click-through widget over the dialog, around whichever of its controls has the focus. The
 * application's focus signal picks the target, and an event filter on the target calls place()
 * again when it moves, resizes, shows or hides. Focus outside the dialog's controls clears the
 * target and hides the ring.
 */
#include "platform/qt/focusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace lumera::platform::qt {

namespace {
constexpr int kRingWidth = 2;
}  // namespace

FocusRing::FocusRing(QWidget* dialog) : QWidget(dialog)
{
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* focused)
{
    // The QPointer becomes null when its widget is destroyed, so a target that is gone is passed
    // over here.
    if (target_) {
        target_->removeEventFilter(this);
    }
    // isAncestorOf() is false for the dialog itself and for widgets in other windows.
    target_ = focused != nullptr && parentWidget()->isAncestorOf(focused) ? focused : nullptr;
    if (target_) {
        target_->installEventFilter(this);
    }
    place();
}

void FocusRing::place()
{
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    const QPoint topLeft = target_->mapTo(parentWidget(), QPoint(0, 0));
    // Two pixels larger on each side: a control of 100 by 20 gets a ring of 104 by 24.
    setGeometry(QRect(topLeft, target_->size()).adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth));
    show();
    raise();
}

bool FocusRing::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    // The filter only watches; false lets the control handle the event itself.
    return false;
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen paints half its width on either side of the path, so the path is drawn in by 1 pixel
    // to keep the whole line inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0,
                                             -kRingWidth / 2.0));
}

}  // namespace lumera::platform::qt
