#pragma once
// The printable copy when characters are decoded: what every other file becomes as UTF-8.

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/document/flushSchedule.h"

namespace flatdoc {

// Copies the input from its current position as UTF-8, block by block; flushes by `schedule`
// and stops at the first failed write. A binary file (a NUL, or many control characters, in its
// first block) gives only its runs of at least four printable ASCII characters, one a line.
void copyDecodedText(ByteStream& input, TextSink& output, FlushSchedule& schedule);

}  // namespace flatdoc
