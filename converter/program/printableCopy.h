#pragma once
// The fall-back for inputs no reader understands: keep printable ASCII and line breaks.

#include <cstddef>

#include "../document/ByteStream.h"
#include "../document/TextSink.h"
#include "flushSchedule.h"

namespace flatdoc {

inline constexpr std::size_t kCopyBlockSize = 4096;

// Keeps 0x20..0x7E, CR and LF of the whole input, block by block; drops every other byte.
// Flushes by `schedule`; stops at the first failed write.
void copyPrintableText(ByteStream& input, TextSink& output, FlushSchedule& schedule);

// Keeps the printable bytes of `block` in place and returns how many remain.
std::size_t keepPrintableBytes(unsigned char* block, std::size_t length);

}  // namespace flatdoc
