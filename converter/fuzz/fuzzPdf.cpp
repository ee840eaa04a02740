#include "fuzzHarness.h"

// The PDF library is fuzzed upstream; this target keeps the reader's side covered: the page
// loop, the text taken from the library into lines, and the lines' limits.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    flatdoc::fuzz::convertInMemory(data, size, "pdf");
    return 0;
}
