#pragma once
// The fall-back for inputs no reader understands: keep printable ASCII and line breaks.

#include <cstddef>

namespace flatdoc {

inline constexpr std::size_t kCopyBlockSize = 4096;

// Keeps 0x20..0x7E, CR and LF of the input, block by block; drops every other byte.
// Leaves the output untouched when the input cannot be opened.
void copyPrintableText(const char* inputPath, const char* outputPath);

// Keeps the printable bytes of `block` in place and returns how many remain.
std::size_t keepPrintableBytes(unsigned char* block, std::size_t length);

}  // namespace flatdoc
