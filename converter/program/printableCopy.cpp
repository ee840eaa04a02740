#include "printableCopy.h"

#include <array>
#include <cstdio>
#include <memory>

#include "../document/ByteStream.h"

namespace flatdoc {

namespace {

constexpr std::array<unsigned char, 256> kIsKept = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0x20; byte <= 0x7E; ++byte)
        table[byte] = 1;
    table['\r'] = 1;
    table['\n'] = 1;
    return table;
}();

}  // namespace

std::size_t keepPrintableBytes(unsigned char* block, std::size_t length)
{
    // Every byte is written, and the write position moves on only for the kept ones: no branch
    // per byte to mispredict on mixed input.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < length; ++index) {
        unsigned char byte = block[index];
        block[kept] = byte;
        kept += kIsKept[byte];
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
