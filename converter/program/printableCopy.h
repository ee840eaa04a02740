#pragma once
// The fall-back for inputs no reader understands: keep printable ASCII and line breaks.

#include <array>
#include <cstddef>

#include "../document/ByteStream.h"
#include "../document/TextSink.h"
#include "../document/textOutput.h"
#include "flushSchedule.h"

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

// Keeps 0x20..0x7E, CR and LF of the whole input, block by block; drops every other byte.
// Decoding characters, it keeps every character but the control characters other than CR and
// LF, as UTF-8: valid UTF-8 passes, a UTF-16 byte-order mark is honoured, and other bytes from
// 0x80 up are read as Windows-1252. Flushes by `schedule`; stops at the first failed write.
void copyPrintableText(ByteStream& input, TextSink& output, FlushSchedule& schedule,
                       TextOutput textOutput = TextOutput::documentBytes);

// Keeps the printable bytes of `block` in place and returns how many remain.
std::size_t keepPrintableBytes(unsigned char* block, std::size_t length);

}  // namespace flatdoc
