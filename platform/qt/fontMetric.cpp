/*
 * Reads the size from the font Qt actually matched, so a font set in points also yields pixels.
 */
#include "platform/qt/fontMetric.h"

#include <QApplication>
#include <QFontInfo>

namespace lumera::platform::qt {

bool queryFontSizePixel(int& pixels)
{
    if (QApplication::instance() == nullptr) {
        return false;
    }
    pixels = QFontInfo(QApplication::font()).pixelSize();
    return pixels > 0;
}

}  // namespace lumera::platform::qt
