/*
 * Turns a dialog template into pixel placements once, then works out each control's rectangle for
 * a given window size from them. layOutDialog() converts the units, adjusts texts and icons, and
 * hands out shares of the extra height. placeControl() changes nothing in the layout and starts
 * from the natural rectangle each time, so repeated resizing adds up no rounding errors.
 */
#include "platform/qt/dialogLayout.h"

#include <algorithm>

namespace lumera::platform::qt {

namespace {
// Dialog units within which an edge counts as the dialog's right edge, and within which two
// static texts side by side count as one row.
constexpr int kRightEdgeSlackUnits = 8;
constexpr int kRowSlackUnits = 3;

bool overlapsHorizontally(const QRect& a, const QRect& b)
{
    // QRect's right() is the last pixel inside, so columns 0 to 9 and 10 to 19 do not overlap.
    return a.left() <= b.right() && b.left() <= a.right();
}

bool scrolls(ControlKind kind)
{
    return kind == ControlKind::ListBox || kind == ControlKind::EditBox;
}

// Static texts of one row take the row's highest top, so their first lines share a baseline.
void alignRows(const std::vector<ControlTemplate>& controls, std::map<int, ControlPlacement>& placed,
               int rowSlack)
{
    for (const ControlTemplate& a : controls) {
        if (a.kind != ControlKind::StaticText) {
            continue;
        }
        // A reference, so each move below counts in the next comparison and a text can climb in
        // steps. With a slack of 4 and tops 16, 13 and 10 side by side in that order, the first
        // goes to 13 and then to 10.
        QRect& rect = placed[a.id].natural;
        for (const ControlTemplate& b : controls) {
            const QRect& other = placed[b.id].natural;
            if (b.kind == ControlKind::StaticText && b.id != a.id &&
                !overlapsHorizontally(rect, other) && other.top() < rect.top() &&
                rect.top() - other.top() <= rowSlack) {
                rect.moveTop(other.top());
            }
        }
    }
}

// An icon is a square no taller than the room above the first control under it.
void fitIcons(const std::vector<ControlTemplate>& controls, std::map<int, ControlPlacement>& placed,
              int gap)
{
    for (const ControlTemplate& icon : controls) {
        if (icon.kind != ControlKind::Icon) {
            continue;
        }
        QRect& rect = placed[icon.id].natural;
        int side = std::min(rect.width(), rect.height());
        for (const ControlTemplate& other : controls) {
            const QRect& below = placed[other.id].natural;
            if (other.id != icon.id && overlapsHorizontally(rect, below) && below.top() > rect.top()) {
                // An icon of 32 by 40 at top 10, with a control under it at top 38 and a gap of 2,
                // gets a side of 38 - 10 - 2 = 26.
                side = std::min(side, below.top() - rect.top() - gap);
            }
        }
        // At least one pixel, even when the control below leaves no room.
        rect.setSize(QSize(std::max(side, 1), std::max(side, 1)));
    }
}
}  // namespace

DialogLayout layOutDialog(const std::vector<ControlTemplate>& controls, const DialogBaseUnits& units)
{
    DialogLayout layout;
    QRect extent;
    for (const ControlTemplate& control : controls) {
        const QRect rect = dialogUnitsToPixels(units, control.x, control.y, control.width, control.height);
        // Control numbers are the keys of the placements, so they must be unique in a dialog: a
        // repeated number replaces the earlier rectangle.
        layout.controls[control.id].natural = rect;
        // Taken before the adjustments below, which raise texts and shrink icons, so the natural
        // size does not depend on them.
        extent = extent.united(rect);
    }
    alignRows(controls, layout.controls, dialogUnitsToPixels(units, 0, 0, 0, kRowSlackUnits).height());
    fitIcons(controls, layout.controls, dialogUnitsToPixels(units, 0, 0, 0, 1).height());

    const int rightSlack = dialogUnitsToPixels(units, 0, 0, kRightEdgeSlackUnits, 0).width();
    const ControlTemplate* tallest = nullptr;
    for (const ControlTemplate& control : controls) {
        // The strict comparison gives the two shares to the first box in template order when
        // heights are equal.
        if (scrolls(control.kind) && (tallest == nullptr || control.height > tallest->height)) {
            tallest = &control;
        }
    }
    for (const ControlTemplate& control : controls) {
        if (scrolls(control.kind)) {
            // Two boxes get 2 and 1 of 3 shares. A lone box gets 2 of 2 and so takes all the extra
            // height.
            layout.controls[control.id].heightShares = &control == tallest ? 2 : 1;
            layout.heightShares += layout.controls[control.id].heightShares;
        }
    }
    for (const ControlTemplate& control : controls) {
        ControlPlacement& placement = layout.controls[control.id];
        const QRect& rect = placement.natural;
        // Icons are left out so that they stay square.
        if (control.kind != ControlKind::Icon && extent.right() - rect.right() <= rightSlack) {
            (control.kind == ControlKind::PushButton ? placement.movesRight : placement.stretchesWidth) = true;
        }
        for (const ControlTemplate& box : controls) {
            // Only a box that ends above this control's top pushes it down; one beside it does
            // not.
            if (scrolls(box.kind) && rect.top() > layout.controls[box.id].natural.bottom()) {
                placement.sharesAbove += layout.controls[box.id].heightShares;
            }
        }
    }
    // A margin of one character right and below, as the device's dialogs have.
    layout.naturalSize = QSize(extent.right() + 1 + units.x, extent.bottom() + 1 + units.y);
    return layout;
}

QRect placeControl(const DialogLayout& layout, const ControlPlacement& control, QSize size)
{
    // A window smaller than the natural size counts as having no extra room, so controls keep
    // their natural places instead of shrinking.
    const int dx = std::max(0, size.width() - layout.naturalSize.width());
    const int dy = std::max(0, size.height() - layout.naturalSize.height());
    QRect rect = control.natural;
    if (control.stretchesWidth) {
        rect.setWidth(rect.width() + dx);
    } else if (control.movesRight) {
        rect.translate(dx, 0);
    }
    // Without a list or edit box there are no shares to divide by, and extra height stays empty.
    if (layout.heightShares > 0) {
        const int grownAbove = dy * control.sharesAbove / layout.heightShares;
        rect.translate(0, grownAbove);
        // The growth is the difference of two rounded positions, so stacked boxes lose no pixel.
        // With 100 extra pixels and 3 shares, a list with 2 grows by 66; the text box under it
        // moves down 66 and grows by 100 - 66 = 34, where a plain third would give 33. A button
        // below both moves by 100 and grows by 0.
        rect.setHeight(rect.height() + dy * (control.sharesAbove + control.heightShares) /
                                           layout.heightShares - grownAbove);
    }
    return rect;
}

}  // namespace lumera::platform::qt
