/*
 * Converts the bytes as RTF in memory, held to the default output bound.
 */
#include "converter/fuzz/fuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    flatdoc::fuzz::convertInMemory(data, size, "rtf");
    return 0;
}
