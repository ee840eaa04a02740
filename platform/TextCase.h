#pragma once
// Letter case of device text, as the device's string functions treat it: comparisons without
// regard to case, and lower-casing, character by character (simple case mapping).

#include <string>
#include <string_view>

namespace lumera::platform {

std::u16string toLowerCase(std::u16string_view text);

// True when the two texts are equal once both are lower-cased.
bool equalIgnoringCase(std::u16string_view left, std::u16string_view right);

}  // namespace lumera::platform
