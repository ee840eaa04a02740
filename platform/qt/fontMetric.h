#pragma once
// The user-interface font-size metric; windows learn of its changes through the
// FontMetricChange message.

namespace lumera::platform::qt {

// The application font's size in pixels; false when it cannot be found out.
bool queryFontSizePixel(int& pixels);

}  // namespace lumera::platform::qt
