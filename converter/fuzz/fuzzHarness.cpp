#include "fuzzHarness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commandLine.h"
#include "conversion.h"

namespace flatdoc::fuzz {

namespace {

std::string scratchPath(const char* suffix)
{
    static const std::string folder = [] {
        std::error_code error;
        auto base = std::filesystem::exists("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                               : std::filesystem::temp_directory_path();
        return (base / ("flatdoc-fuzz-" + std::to_string(getpid()))).string();
    }();
    return folder + suffix;
}

}  // namespace

void convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension)
{
    std::string path = std::string("input.") + extension;
    auto input = ByteStream::overMemory({data, size});
    MemorySink output;
    MemorySink properties;
    // Both text modes, each with and without the properties.
    for (TextOutput textOutput : {TextOutput::documentBytes, TextOutput::utf8}) {
        for (ConversionMode mode : {ConversionMode::text, ConversionMode::metadata}) {
            output.clear();
            convertDocument(path.c_str(), input.get(), {mode, textOutput}, output, properties);
        }
    }
}

void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension)
{
    std::string input = scratchPath(".input.") + extension;
    std::string output = scratchPath(".output.txt");
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const char* text[] = {input.c_str(), output.c_str()};
    runFlatdoc(text);
    const char* metadata[] = {"-m", input.c_str(), output.c_str()};
    runFlatdoc(metadata);
    const char* utf8Metadata[] = {"-u", "-m", input.c_str(), output.c_str()};
    runFlatdoc(utf8Metadata);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

}  // namespace flatdoc::fuzz
