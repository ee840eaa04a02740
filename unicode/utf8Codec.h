#pragma once
// UTF-8 as both flatdoc and the platform layer read and write it: encoding one character,
// checking one sequence, finding a character boundary. It depends on nothing, so either side
// links it without linking the other.

#include <cstddef>
#include <cstdint>

namespace unicode {

inline constexpr std::size_t kMostUtf8Bytes = 4;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes the UTF-8 form of `character` into `out` (room for kMostUtf8Bytes) and returns its
// length; a surrogate or a value past U+10FFFF is written as U+FFFD.
std::size_t encodeUtf8(char32_t character, char* out);

// What the bytes at the start of `bytes` hold.
struct Utf8Sequence {
    enum class Kind { valid, invalid, incomplete } kind;
    std::size_t length;   // bytes of the sequence (valid), or 1 (invalid)
    char32_t character;   // the decoded character (valid only)
};

// Checks the sequence that begins at `bytes[0]` (available > 0): shortest forms only, no
// surrogates. `incomplete` when the available bytes are a valid beginning of a longer one.
Utf8Sequence checkUtf8Sequence(const unsigned char* bytes, std::size_t available);

// True when all of `bytes` is valid UTF-8.
bool isValidUtf8(const unsigned char* bytes, std::size_t length);

// The largest length not above `limit` that ends on a character boundary of the UTF-8 `text`.
std::size_t utf8BoundaryAtOrBefore(const char* text, std::size_t length, std::size_t limit);

inline bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline char32_t combineSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace unicode
