#pragma once
// The loop that both line readers run over 8-bit text: the bytes that are appended or dropped,
// taken through the tables until one that does more.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "converter/document/coverageHint.h"
#include "converter/office/wordByteEffects.h"
#include "converter/office/wordConstants.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc::word {

// Appends the bytes of bytes[from, end) that are appended or dropped, as their effects say (and,
// decoding characters, those from 0x80 up as the table of the file's code page says), until one
// that does more (a line end, a 0xFE), one whose character does not fit, or the full line;
// returns where it stopped. Every byte goes through the same tables: nothing there for the
// fuzzer to follow.
template <bool kDecoding>
FLATDOC_UNGUIDED std::size_t copyPlainBytes(const std::uint8_t* bytes, std::size_t from,
                                            std::size_t end, const WordNarrowEntry* narrowTable,
                                            char* line, std::size_t& length)
{
    std::size_t kept = length;
    for (; from < end && kept < kMaxLineCharacters; ++from) {
        std::uint8_t byte = bytes[from];
        std::int16_t effect = kByteEffect[byte];
        if (kDecoding && byte >= 0x80 && effect != kMaybeSkippedPair) {
            const WordNarrowEntry& entry = narrowTable[byte];
            if (kept + sizeof entry.bytes < kMaxLineCharacters) {
                // Away from the line's end, a character is four bytes copied and its size
                // counted.
                std::memcpy(line + kept, entry.bytes, sizeof entry.bytes);
            } else if (kept + entry.size > kMaxLineCharacters) {
                break;
            } else {
                std::memcpy(line + kept, entry.bytes, entry.size);
            }
            kept += entry.size;
        } else if (effect >= 0) {
            line[kept++] = static_cast<char>(effect);
        } else if (effect != kDrop) {
            break;
        }
    }
    length = kept;
    return from;
}

}  // namespace flatdoc::word
