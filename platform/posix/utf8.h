#pragma once
// UTF-8 and UTF-16 one code point at a time, over the shared codec: what the text conversions
// and the device root's name mapping build on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "utf8Codec.h"

namespace lumera::platform::utf8 {

// Decodes the well-formed sequence at text[at] and moves at past it; nothing, with at left as
// it was, when the byte there does not start one (a stray byte: a lone continuation byte, an
// overlong or cut-off sequence, an encoded surrogate, a code point past U+10FFFF).
std::optional<char32_t> decodeNext(std::string_view text, std::size_t& at);

void appendUtf8(std::string& out, char32_t code);
void appendUtf16(std::u16string& out, char32_t code);

using unicode::isHighSurrogate;
using unicode::isLowSurrogate;

// The code point that starts at wide[at] (a surrogate pair, or one unit, which may be an
// unpaired surrogate) and moves at past it.
char32_t nextCodePoint(std::u16string_view wide, std::size_t& at);

// A stray byte of a host name is carried as the unpaired surrogate U+DC80 to U+DCFF.
inline constexpr char32_t kStrayByteBase = 0xDC00;
inline bool isStrayByteEscape(char32_t code) { return code >= 0xDC80 && code <= 0xDCFF; }

using unicode::kReplacementCharacter;

}  // namespace lumera::platform::utf8
