/*
 * Measures a font to get the pixel size of its average character, and scales dialog rectangles by
 * that size in whole-number arithmetic.
 */
#include "platform/qt/dialogUnits.h"

#include <QFontMetrics>

namespace lumera::platform::qt {

namespace {
constexpr int kHorizontalUnitsPerCharacter = 4;
constexpr int kVerticalUnitsPerCharacter = 8;
const QString kAverageSample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Half the divisor is added before dividing: 7 horizontal units at a base of 7 give (49 + 2) / 4 =
// 12, for an exact 12.25.
int scale(int value, int base, int unitsPerCharacter)
{
    // Rounded as the device rounds (multiply, then divide to the nearest).
    return (value * base + unitsPerCharacter / 2) / unitsPerCharacter;
}
}  // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int sampleWidth = metrics.horizontalAdvance(kAverageSample);
    const int letters = static_cast<int>(kAverageSample.size());
    // Dividing by 26 instead of 52 leaves twice the average, which is then halved with rounding: a
    // sample 390 pixels wide gives 15, then (15 + 1) / 2 = 8.
    return {(sampleWidth / (letters / 2) + 1) / 2, metrics.height()};
}

QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return {scale(x, units.x, kHorizontalUnitsPerCharacter),
            scale(y, units.y, kVerticalUnitsPerCharacter),
            scale(width, units.x, kHorizontalUnitsPerCharacter),
            scale(height, units.y, kVerticalUnitsPerCharacter)};
}

}  // namespace lumera::platform::qt
