#pragma once
// How a dialog laid out for a handheld's screen sits in a desktop window: its controls' places
// at the dialog font's natural size, and how they follow a larger window.
//
// At the natural size, static texts side by side share one top (so one baseline), and an icon
// is drawn as a square that stays clear of the controls below it. In a larger window, controls
// that reach the dialog's right edge stretch with its width (push buttons move along instead),
// the tallest list or edit box stretches with its height, and the controls below it move down,
// keeping their size. A dialog never gets smaller than its natural size.

#include "dialogTemplate.h"
#include "dialogUnits.h"

#include <QRect>
#include <QSize>

#include <map>
#include <vector>

namespace lumera::ui {

struct ControlPlacement {
    QRect natural;  // pixels at the natural size
    bool stretchesWidth = false;
    bool movesRight = false;
    bool stretchesHeight = false;
    bool movesDown = false;
};

struct DialogLayout {
    QSize naturalSize;
    std::map<int, ControlPlacement> controls;  // by control number
};

DialogLayout layOutDialog(const std::vector<ControlTemplate>& controls, const DialogBaseUnits& units);

// The control's rectangle in a dialog body of `size` (never smaller than the natural size).
QRect placeControl(const DialogLayout& layout, const ControlPlacement& control, QSize size);

}  // namespace lumera::ui
