/*
 * Reduces an input to its printable text, either by handing it whole to copyDecodedText or by
 * filtering it block by block in place. The filter judges each byte alone, so nothing has to be
 * carried from one block to the next.
 */
#include "converter/program/printableCopy.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "converter/document/coverageHint.h"
#include "converter/program/printableDecoding.h"

namespace flatdoc {

FLATDOC_UNGUIDED std::size_t keepPrintableBytes(unsigned char* block, std::size_t length)
{
    // Every byte is written, and the write position moves on only for the kept ones: no branch
    // per byte to mispredict on mixed input.
    std::size_t kept = 0;
    std::size_t index = 0;
    // With a length of 20, words are taken at 0 and 8, and the last loop handles bytes 16 to 19.
    for (; index + 8 <= length; index += 8) {
        std::uint64_t word;
        std::memcpy(&word, block + index, 8);
        EightBytes kind = classifyEightBytes(word);
        if (kind == EightBytes::printable) {
            // Copied from the word, not the block: source and destination overlap there when fewer
            // than eight bytes have been dropped.
            std::memcpy(block + kept, &word, 8);
            kept += 8;
        } else if (kind == EightBytes::mixed) {
            for (std::size_t offset = 0; offset < 8; ++offset) {
                unsigned char byte = block[index + offset];
                // Safe in place because kept never passes the read position: for 'A', 0x01, 'B' it
                // goes 1, 1, 2, and 'B' overwrites the 0x01.
                block[kept] = byte;
                kept += kIsPrintableByte[byte];
            }
        }
    }
    for (; index < length; ++index) {
        unsigned char byte = block[index];
        block[kept] = byte;
        kept += kIsPrintableByte[byte];
    }
    return kept;
}

void copyPrintableText(ByteStream& input, TextSink& output, FlushSchedule& schedule,
                       TextOutput textOutput)
{
    // A reader may already have moved the position before the fall-back runs.
    input.seek(0);
    if (textOutput == TextOutput::utf8) {
        copyDecodedText(input, output, schedule);
        return;
    }
    unsigned char block[kCopyBlockSize];
    while (std::size_t count = input.read(block, sizeof block)) {
        std::size_t kept = keepPrintableBytes(block, count);
        if (!output.write({reinterpret_cast<const char*>(block), kept}) ||
            !schedule.afterWrite(output))
            return;
    }
}

}  // namespace flatdoc
