#pragma once
// How a dialog laid out for a handheld's screen sits in a desktop window: its controls' places
// at the dialog font's natural size, and how they follow a larger window.
//
// At the natural size, static texts side by side share one top (so one baseline), and an icon
// is drawn as a square that stays clear of the controls below it. In a larger window, controls
// that reach the dialog's right edge stretch with its width (push buttons move along instead),
// the list and edit boxes share the extra height (the tallest takes two shares, each other one
// share, so a list above a text box gets a third), and the controls below a box move down by
// what the boxes above them grew, keeping their size. A dialog never gets smaller than its
// natural size.

#include "platform/qt/templates/dialogTemplate.h"
#include "platform/qt/dialogUnits.h"

#include <QRect>
#include <QSize>

#include <map>
#include <vector>

namespace lumera::platform::qt {

struct ControlPlacement {
    QRect natural;  // pixels at the natural size
    bool stretchesWidth = false;
    bool movesRight = false;
    int heightShares = 0;      // of the extra height, this control grows by
    int sharesAbove = 0;       // of the extra height, this control moves down by
};

struct DialogLayout {
    QSize naturalSize;
    int heightShares = 0;  // all the shares of the extra height
    std::map<int, ControlPlacement> controls;  // by control number
};

DialogLayout layOutDialog(const std::vector<ControlTemplate>& controls, const DialogBaseUnits& units);

// The control's rectangle in a dialog body of `size` (never smaller than the natural size).
QRect placeControl(const DialogLayout& layout, const ControlPlacement& control, QSize size);

}  // namespace lumera::platform::qt
