// The whole command line over real files, with the extension that the content suggests, so that
// every reader and the fall-backs are reached through the program's own opening and writing.
#include <string_view>

#include "converter/fuzz/fuzzHarness.h"

namespace {

const char* extensionFor(const unsigned char* data, unsigned long size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("{\\rtf") || bytes.starts_with("\xDB\xA5"))
        return bytes[0] == '{' ? "rtf" : "doc";
    if (bytes.starts_with("\xD0\xCF\x11\xE0"))
        return size % 2 ? "ppt" : "doc";
    if (bytes.substr(0, 64).find('<') != std::string_view::npos)
        return "htm";
    return "txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    flatdoc::fuzz::convertThroughFiles(data, size, extensionFor(data, size));
    return 0;
}
