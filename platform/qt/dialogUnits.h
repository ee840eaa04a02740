#pragma once
// Dialog units to pixels, from the metrics of a dialog's font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its height.

#include <QFont>
#include <QRect>

namespace lumera::platform::qt {

struct DialogBaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

DialogBaseUnits dialogBaseUnits(const QFont& font);
QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

}  // namespace lumera::platform::qt
