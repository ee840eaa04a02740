#include "converter/fuzz/fuzzHarness.h"

// The PDF library is fuzzed upstream; this target keeps the reader's side covered: the page
// loop, the text taken from the library into lines, and the lines' limits.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    // Page contents are compressed (deflate): text beyond what the compression can expand to was
    // made up.
    flatdoc::fuzz::convertInMemory(data, size, "pdf", {1032 * 4, 4096});
    return 0;
}
