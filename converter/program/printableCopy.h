#pragma once
// The fall-back for inputs no reader understands: keep printable ASCII and line breaks.

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/document/textOutput.h"
#include "converter/document/flushSchedule.h"

namespace flatdoc {

inline constexpr std::size_t kCopyBlockSize = 4096;

// 1 for the bytes the copy keeps (0x20 to 0x7E, CR and LF), 0 for the others.
inline constexpr std::array<unsigned char, 256> kIsPrintableByte = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0x20; byte <= 0x7E; ++byte)
        table[byte] = 1;
    table['\r'] = 1;
    table['\n'] = 1;
    return table;
}();

// Eight bytes told at once, read as one word: all kept as they are (0x20 to 0x7E), all NUL
// (all dropped, the common run of a binary file), or a mix looked at byte by byte.
enum class EightBytes { printable, zero, mixed };
constexpr EightBytes classifyEightBytes(std::uint64_t word)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    if (word == 0)
        return EightBytes::zero;
    // For bytes below 0x80, neither the subtraction nor the addition reaches the next byte: the
    // first sets a byte's high bit when it is 0x20 or more, the second when it is 0x7F.
    bool atLeastSpace = (((word | kHighBits) - 0x2020202020202020ull) & kHighBits) == kHighBits;
    bool belowDelete = ((word + 0x0101010101010101ull) & kHighBits) == 0;
    return (word & kHighBits) == 0 && atLeastSpace && belowDelete ? EightBytes::printable
                                                                 : EightBytes::mixed;
}

// Keeps 0x20..0x7E, CR and LF of the whole input, block by block; drops every other byte.
// Decoding characters, it keeps every character but the control characters other than CR and
// LF, as UTF-8: valid UTF-8 passes, a UTF-16 byte-order mark is honoured, and other bytes from
// 0x80 up are read as Windows-1252. Flushes by `schedule`; stops at the first failed write.
void copyPrintableText(ByteStream& input, TextSink& output, FlushSchedule& schedule,
                       TextOutput textOutput = TextOutput::documentBytes);

// Keeps the printable bytes of `block` in place and returns how many remain.
std::size_t keepPrintableBytes(unsigned char* block, std::size_t length);

}  // namespace flatdoc
