/*
 * Converts between UTF-8, UTF-16 and single code points, leaving UTF-8 validation and encoding to
 * the shared codec and splitting or joining surrogate pairs itself.
 */
#include "utf8.h"

#include "utf8Codec.h"

namespace lumera::platform::utf8 {

std::optional<char32_t> decodeNext(std::string_view text, std::size_t& at)
{
    const auto sequence = unicode::checkUtf8Sequence(
        reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at);
    if (sequence.kind != unicode::Utf8Sequence::Kind::valid) {
        return std::nullopt;
    }
    // Moves only after success, so a caller can still handle the byte at the old position.
    at += sequence.length;
    return sequence.character;
}

void appendUtf8(std::string& out, char32_t code)
{
    char bytes[unicode::kMostUtf8Bytes];
    out.append(bytes, unicode::encodeUtf8(code, bytes));
}

void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give
        // 0xDE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

char32_t nextCodePoint(std::u16string_view wide, std::size_t& at)
{
    // Precondition: at is below wide.size(); no check is made here.
    const char32_t unit = wide[at++];
    if (isHighSurrogate(unit) && at < wide.size() && isLowSurrogate(wide[at])) {
        return unicode::combineSurrogates(unit, wide[at++]);
    }
    return unit;
}

}  // namespace lumera::platform::utf8
