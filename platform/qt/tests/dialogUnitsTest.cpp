/*
 * Checks the conversion of dialog units to pixels: a horizontal unit is a quarter of the base
 * width and a vertical one an eighth of the base height. The base units themselves are only
 * compared between two font sizes, since their values depend on the installed fonts.
 */
#include "platform/qt/dialogUnits.h"

#include <gtest/gtest.h>

namespace lumera::platform::qt {
namespace {

TEST(DialogUnits, ScaleByQuarterWidthAndEighthHeight)
{
    const DialogBaseUnits units{6, 13};
    struct Case {
        int x, y, width, height;
        QRect expected;
    };
    // Position and size are rounded one by one: 140 * 13 / 8 = 227.5 becomes 228, while 10 * 13 /
    // 8 = 16.25 becomes 16.
    const Case cases[] = {
        {0, 0, 0, 0, QRect(0, 0, 0, 0)},
        {4, 3, 100, 8, QRect(6, 5, 150, 13)},     // 3 * 13 / 8 = 4.875 rounds to 5
        {4, 38, 129, 99, QRect(6, 62, 194, 161)},  // 129 * 6 / 4 = 193.5 rounds up
        {96, 140, 37, 10, QRect(144, 228, 56, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        EXPECT_EQ(dialogUnitsToPixels(units, c.x, c.y, c.width, c.height), c.expected);
    }
}

TEST(DialogUnits, BaseUnitsGrowWithTheFont)
{
    const DialogBaseUnits small = dialogBaseUnits(QFont("Sans", 8));
    const DialogBaseUnits large = dialogBaseUnits(QFont("Sans", 16));
    EXPECT_GT(small.x, 0);
    EXPECT_GT(small.y, 0);
    EXPECT_GT(large.x, small.x);
    EXPECT_GT(large.y, small.y);
}

}  // namespace
}  // namespace lumera::platform::qt
