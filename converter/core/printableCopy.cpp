/*
 * Copies a file block by block, leaving out every byte except printable ASCII, CR and LF; the
 * filter packs each block in place and returns the length that is then written.
 */
#include "printableCopy.h"

#include <cstdio>
#include <memory>

#include "ByteStream.h"

namespace flatdoc {

std::size_t keepPrintableBytes(unsigned char* block, std::size_t length)
{
    std::size_t kept = 0;
    for (std::size_t index = 0; index < length; ++index) {
        unsigned char byte = block[index];
        // `kept` never passes `index`, so no unread byte is overwritten: 'A', 0x00, 'B' becomes
        // 'A', 'B' and gives 2.
        if ((byte >= 0x20 && byte <= 0x7E) || byte == '\r' || byte == '\n')
            block[kept++] = byte;
    }
    return kept;
}

void copyPrintableText(const char* inputPath, const char* outputPath)
{
    auto input = ByteStream::open(inputPath);
    if (!input)
        return;
    std::FILE* output = std::fopen(outputPath, "w");
    if (!output)
        return;
    unsigned char block[kCopyBlockSize];
    while (std::size_t count = input->read(block, sizeof block)) {
        std::size_t kept = keepPrintableBytes(block, count);
        std::fwrite(block, 1, kept, output);
        std::fflush(output);
    }
    std::fclose(output);
}

}  // namespace flatdoc
