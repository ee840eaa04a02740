#include "printableCopy.h"

#include <array>

#include "../document/coverageHint.h"
#include "printableDecoding.h"

namespace flatdoc {

FLATDOC_UNGUIDED std::size_t keepPrintableBytes(unsigned char* block, std::size_t length)
{
    // Every byte is written, and the write position moves on only for the kept ones: no branch
    // per byte to mispredict on mixed input.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < length; ++index) {
        unsigned char byte = block[index];
        block[kept] = byte;
        kept += kIsPrintableByte[byte];
    }
    return kept;
}

void copyPrintableText(ByteStream& input, TextSink& output, FlushSchedule& schedule,
                       TextOutput textOutput)
{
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
