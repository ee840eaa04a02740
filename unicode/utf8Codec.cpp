/*
 * Converts between code points and UTF-8 bytes. Decoding and validation both rest on
 * checkUtf8Sequence, which judges one sequence at a time, so they agree on what is well formed.
 * The encoder never fails: it puts U+FFFD in place of what UTF-8 can't hold.
 */
#include "unicode/utf8Codec.h"

#include "unicode/utf16Codec.h"

#include <cstring>

namespace unicode {

std::size_t encodeUtf8(char32_t character, char* out)
{
    // Comes before the length is chosen, so a replaced character takes the three bytes of U+FFFD.
    if (isSurrogate(character) || character > 0x10FFFF)
        character = kReplacementCharacter;
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    // U+00E9, for example, gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (character < 0x800) {
        out[0] = static_cast<char>(0xC0 | (character >> 6));
        out[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (character >> 12));
        out[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (character >> 18));
    out[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}

Utf8Sequence checkUtf8Sequence(const unsigned char* bytes, std::size_t available)
{
    // Length 1 lets a caller step over just the bad byte and try again at the next one.
    const Utf8Sequence invalid{Utf8Sequence::Kind::invalid, 1, 0};
    unsigned char lead = bytes[0];
    if (lead < 0x80)
        return {Utf8Sequence::Kind::valid, 1, lead};
    std::size_t length = 0;
    char32_t character = 0;
    // The range of the second byte, which rules out overlong forms, surrogates and values
    // past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to invalid with the
    // continuation bytes and everything from F5 up.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return invalid;
    }
    // Bytes at hand are checked before the end is noticed: E2 82 alone is incomplete with length
    // 2, but E0 80 is invalid at once.
    for (std::size_t index = 1; index < length; ++index) {
        if (index >= available)
            return {Utf8Sequence::Kind::incomplete, index, 0};
        unsigned char byte = bytes[index];
        unsigned char least = index == 1 ? low : 0x80;
        unsigned char most = index == 1 ? high : 0xBF;
        if (byte < least || byte > most)
            return invalid;
        character = (character << 6) | (byte & 0x3F);
    }
    return {Utf8Sequence::Kind::valid, length, character};
}

bool isValidUtf8(const unsigned char* bytes, std::size_t length)
{
    std::size_t position = 0;
    while (position < length) {
        // Eight bytes of ASCII at a time: most text is.
        if (position + 8 <= length) {
            // Copied because the position need not be aligned for a 64-bit read. The mask tests
            // the top bit of each byte, so byte order makes no difference.
            std::uint64_t word;
            std::memcpy(&word, bytes + position, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                position += 8;
                continue;
            }
        }
        if (bytes[position] < 0x80) {
            ++position;
            continue;
        }
        Utf8Sequence sequence = checkUtf8Sequence(bytes + position, length - position);
        // An incomplete sequence fails as well, since no more bytes will follow.
        if (sequence.kind != Utf8Sequence::Kind::valid)
            return false;
        position += sequence.length;
    }
    return true;
}

std::optional<char32_t> decodeNextUtf8(std::string_view text, std::size_t& at)
{
    // `at` must be below text.size(), because the check reads its first byte without looking at
    // the length.
    const auto sequence = checkUtf8Sequence(
        reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at);
    if (sequence.kind != Utf8Sequence::Kind::valid)
        return std::nullopt;
    at += sequence.length;
    return sequence.character;
}

void appendUtf8(std::string& out, char32_t character)
{
    char bytes[kMostUtf8Bytes];
    out.append(bytes, encodeUtf8(character, bytes));
}

std::size_t utf8BoundaryAtOrBefore(const char* text, std::size_t length, std::size_t limit)
{
    if (limit >= length)
        return length;
    // text[cut] is the first byte left out, so the cut moves back until that byte begins a
    // character. For 61 C3 A9 with limit 2, A9 is a continuation byte and the result is 1.
    std::size_t cut = limit;
    // Continuation bytes (10xxxxxx) never begin a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

}  // namespace unicode
