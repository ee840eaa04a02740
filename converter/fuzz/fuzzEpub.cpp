#include "converter/fuzz/fuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    // A package's parts are deflated: a byte may inflate to 1032.
    flatdoc::fuzz::convertInMemory(data, size, "epub", flatdoc::fuzz::OutputBound{1032 * 4, 4096});
    return 0;
}
