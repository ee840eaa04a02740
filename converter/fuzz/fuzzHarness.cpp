#include "fuzzHarness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

ConversionOptions optionsFor(const std::uint8_t* data, std::size_t size)
{
    unsigned choice = size > 0 ? data[size - 1] : 0;
    ConversionOptions options;
    if (choice & 1)
        options.mode = ConversionMode::metadata;
    if (choice & 2)
        options.textOutput = TextOutput::utf8;
    return options;
}

}  // namespace

void convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension)
{
    std::string path = std::string("input.") + extension;
    auto input = ByteStream::overMemory({data, size});
    // Kept from one input to the next, so that their memory is not allocated again each time.
    static MemorySink output;
    static MemorySink properties;
    output.clear();
    properties.clear();
    convertDocument(path.c_str(), input.get(), optionsFor(data, size), output, properties);
}

void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension)
{
    std::string input = scratchPath(".input.") + extension;
    std::string output = scratchPath(".output.txt");
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ConversionOptions options = optionsFor(data, size);
    std::vector<const char*> arguments;
    if (options.mode == ConversionMode::metadata)
        arguments.push_back("-m");
    if (options.textOutput == TextOutput::utf8)
        arguments.push_back("-u");
    arguments.push_back(input.c_str());
    arguments.push_back(output.c_str());
    runFlatdoc(arguments);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

}  // namespace flatdoc::fuzz
