#include "printableDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "../document/codePageDecoder.h"
#include "../document/utf8Text.h"
#include "printableCopy.h"

namespace flatdoc {

namespace {

enum class Encoding { utf8OrWindows1252, utf16LittleEndian, utf16BigEndian };

// The most bytes that one input byte becomes: a Windows-1252 character takes up to three.
constexpr std::size_t kMostOutputPerByte = 3;
// A character cut by the block's end waits for the next block: at most this many bytes.
constexpr std::size_t kMostCarried = 3;

char* appendCharacter(char* out, char32_t character)
{
    if (character == 0 || isDroppedControl(character))
        return out;
    return out + encodeUtf8(character, out);
}

Encoding encodingOf(const unsigned char* bytes, std::size_t length, std::size_t& markLength)
{
    markLength = 0;
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        markLength = 2;
        return Encoding::utf16LittleEndian;
    }
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        markLength = 2;
        return Encoding::utf16BigEndian;
    }
    if (length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        markLength = 3;
    return Encoding::utf8OrWindows1252;
}

// ASCII is kept as the default mode keeps it, without a branch on the kept bytes. Returns how
// many bytes were used; the rest begin a character that the next block may complete.
std::size_t decodeBytes(const unsigned char* data, std::size_t length, bool atEnd, char*& out)
{
    const std::array<char32_t, 256>& windows1252 = windows1252Table();
    char* written = out;
    std::size_t position = 0;
    while (position < length) {
        // Eight bytes of ASCII at a time, with no branch per byte.
        if (position + 8 <= length) {
            std::uint64_t word;
            std::memcpy(&word, data + position, 8);
            EightBytes kind = classifyEightBytes(word);
            if (kind == EightBytes::printable) {
                std::memcpy(written, &word, 8);
                written += 8;
                position += 8;
                continue;
            }
            if (kind == EightBytes::zero) {
                position += 8;
                continue;
            }
            if ((word & 0x8080808080808080ull) == 0) {
                for (std::size_t index = 0; index < 8; ++index) {
                    unsigned char ascii = data[position + index];
                    *written = static_cast<char>(ascii);
                    written += kIsPrintableByte[ascii];
                }
                position += 8;
                continue;
            }
        }
        unsigned char byte = data[position];
        if (byte < 0x80) {
            *written = static_cast<char>(byte);
            written += kIsPrintableByte[byte];
            ++position;
            continue;
        }
        // A byte that cannot begin UTF-8 here, the usual case in 8-bit text, is told at once.
        bool followedByContinuation =
            position + 1 < length && (data[position + 1] & 0xC0) == 0x80;
        if (byte < 0xC2 || byte > 0xF4 || (position + 1 < length && !followedByContinuation)) {
            written = appendCharacter(written, windows1252[byte]);
            ++position;
            continue;
        }
        Utf8Sequence sequence = checkUtf8Sequence(data + position, length - position);
        if (sequence.kind == Utf8Sequence::Kind::incomplete && !atEnd)
            break;
        if (sequence.kind == Utf8Sequence::Kind::valid) {
            if (!isDroppedControl(sequence.character))
                written = std::copy(data + position, data + position + sequence.length, written);
            position += sequence.length;
        } else {
            written = appendCharacter(written, windows1252[byte]);
            ++position;
        }
    }
    out = written;
    return position;
}

std::size_t decodeUtf16(const unsigned char* data, std::size_t length, bool bigEndian, char*& out)
{
    auto unitAt = [&](std::size_t at) -> char32_t {
        return bigEndian ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
    };
    std::size_t position = 0;
    while (position + 2 <= length) {
        char32_t unit = unitAt(position);
        if (isHighSurrogate(unit)) {
            if (position + 4 > length)
                break;  // the pair may end in the next block
            char32_t low = unitAt(position + 2);
            if (isLowSurrogate(low)) {
                out = appendCharacter(out, combineSurrogates(unit, low));
                position += 4;
                continue;
            }
        }
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit))
            out = appendCharacter(out, unit);
        position += 2;
    }
    return position;
}

}  // namespace

void copyDecodedText(ByteStream& input, TextSink& output, FlushSchedule& schedule)
{
    // The block is read after the bytes carried from the previous one.
    unsigned char block[kMostCarried + kCopyBlockSize];
    auto text = std::make_unique_for_overwrite<char[]>(kMostOutputPerByte * sizeof block);
    std::size_t carried = 0;
    Encoding encoding = Encoding::utf8OrWindows1252;
    bool first = true;
    for (;;) {
        std::size_t count = input.read(block + carried, kCopyBlockSize);
        std::size_t start = 0;
        if (first) {
            encoding = encodingOf(block, count, start);
            first = false;
        }
        std::size_t length = carried + count;
        char* written = text.get();
        std::size_t used = start;
        if (encoding == Encoding::utf8OrWindows1252)
            used += decodeBytes(block + start, length - start, count == 0, written);
        else
            used += decodeUtf16(block + start, length - start,
                                encoding == Encoding::utf16BigEndian, written);
        carried = length - used;
        std::memmove(block, block + used, carried);
        if (!output.write({text.get(), static_cast<std::size_t>(written - text.get())}) ||
            !schedule.afterWrite(output) || count == 0)
            return;
    }
}

}  // namespace flatdoc
