/*
 * Converts the bytes as a page, then again through a small window, expecting equal text.
 */
#include "converter/fuzz/fuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    auto converted = flatdoc::fuzz::convertInMemory(data, size, "htm");
    flatdoc::fuzz::checkHtmlThroughSmallWindow(data, size, converted);
    return 0;
}
