#include "printableDecoding.h"

#include <array>
#include <cstring>
#include <string>

#include "../document/codePageDecoder.h"
#include "../document/utf8Text.h"
#include "printableCopy.h"

namespace flatdoc {

namespace {

enum class Encoding { utf8OrWindows1252, utf16LittleEndian, utf16BigEndian };

void appendCharacter(std::string& out, char32_t character)
{
    if (character == 0 || isDroppedControl(character))
        return;
    char bytes[kMostUtf8Bytes];
    out.append(bytes, encodeUtf8(character, bytes));
}

// Turns bytes into UTF-8 text; the bytes that may begin a character cut by the block's end wait
// for the next block.
class PrintableDecoder {
public:
    // Looks at the first bytes for a byte-order mark and passes over it; returns its length.
    std::size_t chooseEncoding(const unsigned char* bytes, std::size_t length)
    {
        if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            encoding_ = Encoding::utf16LittleEndian;
            return 2;
        }
        if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
            encoding_ = Encoding::utf16BigEndian;
            return 2;
        }
        if (length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
            return 3;
        return 0;
    }

    void decode(const unsigned char* bytes, std::size_t length, bool atEnd, std::string& out)
    {
        pending_.append(reinterpret_cast<const char*>(bytes), length);
        const auto* data = reinterpret_cast<const unsigned char*>(pending_.data());
        std::size_t used = encoding_ == Encoding::utf8OrWindows1252
                               ? decodeBytes(data, pending_.size(), atEnd, out)
                               : decodeUtf16(data, pending_.size(), out);
        pending_.erase(0, used);
        if (atEnd)
            pending_.clear();
    }

private:
    std::size_t decodeBytes(const unsigned char* data, std::size_t length, bool atEnd,
                            std::string& out)
    {
        const std::array<char32_t, 256>& windows1252 = windows1252Table();
        std::size_t position = 0;
        while (position < length) {
            unsigned char byte = data[position];
            if (byte < 0x80) {
                if ((byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n')
                    out.push_back(static_cast<char>(byte));
                ++position;
                continue;
            }
            Utf8Sequence sequence = checkUtf8Sequence(data + position, length - position);
            if (sequence.kind == Utf8Sequence::Kind::incomplete && !atEnd)
                return position;  // the rest may complete it
            if (sequence.kind == Utf8Sequence::Kind::valid) {
                if (!isDroppedControl(sequence.character))
                    out.append(reinterpret_cast<const char*>(data + position), sequence.length);
                position += sequence.length;
            } else {
                appendCharacter(out, windows1252[byte]);
                ++position;
            }
        }
        return position;
    }

    std::size_t decodeUtf16(const unsigned char* data, std::size_t length, std::string& out)
    {
        std::size_t position = 0;
        bool bigEndian = encoding_ == Encoding::utf16BigEndian;
        auto unitAt = [&](std::size_t at) -> char32_t {
            return bigEndian ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
        };
        while (position + 2 <= length) {
            char32_t unit = unitAt(position);
            if (isHighSurrogate(unit)) {
                if (position + 4 > length)
                    return position;  // the pair may end in the next block
                char32_t low = unitAt(position + 2);
                if (isLowSurrogate(low)) {
                    appendCharacter(out, combineSurrogates(unit, low));
                    position += 4;
                    continue;
                }
            }
            if (!isHighSurrogate(unit) && !isLowSurrogate(unit))
                appendCharacter(out, unit);
            position += 2;
        }
        return position;
    }

    Encoding encoding_ = Encoding::utf8OrWindows1252;
    std::string pending_;
};

}  // namespace

void copyDecodedText(ByteStream& input, TextSink& output, FlushSchedule& schedule)
{
    PrintableDecoder decoder;
    unsigned char block[kCopyBlockSize];
    std::string text;
    bool first = true;
    for (;;) {
        std::size_t count = input.read(block, sizeof block);
        std::size_t skipped = first ? decoder.chooseEncoding(block, count) : 0;
        first = false;
        text.clear();
        decoder.decode(block + skipped, count - skipped, count == 0, text);
        if (!output.write(text) || !schedule.afterWrite(output) || count == 0)
            return;
    }
}

}  // namespace flatdoc
