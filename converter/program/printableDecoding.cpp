#include "converter/program/printableDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "converter/document/codePageDecoder.h"
#include "converter/document/utf8Text.h"
#include "converter/program/printableCopy.h"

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

// Bytes that no text holds: NUL, and the control characters other than the white space ones.
constexpr std::array<bool, 256> kIsBinaryByte = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = true;
    for (char space : {'\t', '\n', '\v', '\f', '\r'})
        table[static_cast<unsigned char>(space)] = false;
    table[0x7F] = true;
    return table;
}();

// A file is taken for binary when its first block (from the current position) holds a NUL, or when more than one byte in
// twenty is a control character: text holds next to none, while compressed or random data has
// one in nine. A UTF-16 byte-order mark says text.
bool looksBinary(ByteStream& input)
{
    unsigned char sample[kCopyBlockSize];
    std::int64_t start = input.tell();
    std::size_t length = input.readAt(start, sample, sizeof sample);
    input.seek(start);
    std::size_t markLength = 0;
    if (encodingOf(sample, length, markLength) != Encoding::utf8OrWindows1252)
        return false;
    std::size_t controls = 0;
    for (std::size_t index = 0; index < length; ++index) {
        if (sample[index] == 0)
            return true;
        controls += kIsBinaryByte[sample[index]];
    }
    return controls * 20 > length;
}

// What the copy of a binary file keeps: runs of printable ASCII at least this long.
constexpr std::size_t kShortestRun = 4;

// Writes the runs of at least kShortestRun printable ASCII characters (tab included) of the
// input, each on a line of its own. The start of a run still too short to tell waits in `held`.
void copyPrintableRuns(ByteStream& input, TextSink& output, FlushSchedule& schedule)
{
    unsigned char block[kCopyBlockSize];
    std::string text;
    char held[kShortestRun];
    std::size_t run = 0;  // characters of the current run so far
    while (std::size_t count = input.read(block, sizeof block)) {
        text.clear();
        for (std::size_t index = 0; index < count; ++index) {
            unsigned char byte = block[index];
            if ((byte >= 0x20 && byte <= 0x7E) || byte == '\t') {
                if (run < kShortestRun - 1) {
                    held[run++] = static_cast<char>(byte);
                    continue;
                }
                if (run == kShortestRun - 1)
                    text.append(held, run);
                text.push_back(static_cast<char>(byte));
                ++run;
                continue;
            }
            if (run >= kShortestRun)
                text.push_back('\n');
            run = 0;
        }
        if (!output.write(text) || !schedule.afterWrite(output))
            return;
    }
    if (run >= kShortestRun)
        output.write("\n");
}

}  // namespace

void copyDecodedText(ByteStream& input, TextSink& output, FlushSchedule& schedule)
{
    if (looksBinary(input)) {
        copyPrintableRuns(input, output, schedule);
        return;
    }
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
