#include "converter/fuzz/fuzzHarness.h"

// A cell may show a shared string that many cells name: the reader gives at most 64 bytes of
// text for each byte of the workbook, and a megabyte beyond.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    flatdoc::fuzz::convertInMemory(data, size, "xls", {64, (1 << 20) + 4096});
    return 0;
}
