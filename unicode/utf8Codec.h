#pragma once
// UTF-8 as both flatdoc and the platform layer read and write it: encoding one character,
// checking and decoding one sequence, finding a character boundary. It depends on nothing, so
// either side links it without linking the other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Decodes the well-formed sequence at text[at] and moves `at` past it; nothing, with `at` left
// as it was, when the byte there does not start one (a lone continuation byte, an overlong or
// cut-off sequence, an encoded surrogate, a code point past U+10FFFF).
std::optional<char32_t> decodeNextUtf8(std::string_view text, std::size_t& at);

// Appends the UTF-8 form of `character` (U+FFFD for a surrogate or a value past U+10FFFF).
void appendUtf8(std::string& out, char32_t character);

}  // namespace unicode
