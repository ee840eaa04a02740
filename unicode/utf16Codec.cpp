/*
 * Reads and writes UTF-16 by code point, letting unpaired surrogates through unchanged in both
 * directions.
 */
#include "unicode/utf16Codec.h"

namespace unicode {

// `at` must be below wide.size(), as the first unit is read unchecked.
char32_t nextCodePoint(std::u16string_view wide, std::size_t& at)
{
    const char32_t unit = wide[at++];
    if (isHighSurrogate(unit) && at < wide.size() && isLowSurrogate(wide[at])) {
        return combineSurrogates(unit, wide[at++]);
    }
    return unit;
}

void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        // U+1F600 leaves 0xF600: its upper bits 0x3D give D83D, its lower ten 0x200 give DE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

}  // namespace unicode
