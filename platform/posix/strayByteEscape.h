#pragma once
// A byte of a host name that is not UTF-8 is carried in device text as the unpaired surrogate
// U+DC80 to U+DCFF, so that the name maps back to the same bytes.

namespace lumera::platform {

inline constexpr char32_t kStrayByteBase = 0xDC00;

inline bool isStrayByteEscape(char32_t code)
{
    return code >= 0xDC80 && code <= 0xDCFF;
}

}  // namespace lumera::platform
