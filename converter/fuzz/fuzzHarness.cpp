#include "converter/fuzz/fuzzHarness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/document/documentKind.h"
#include "converter/document/utf8Text.h"
#include "converter/html/htmlToText.h"
#include "converter/program/flatdocCommandLine.h"
#include "converter/program/conversion.h"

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

[[noreturn]] void failCheck(const char* what, std::size_t inputSize, std::size_t outputSize)
{
    std::fprintf(stderr, "flatdoc fuzz check failed: %s (input %zu bytes, output %zu bytes)\n",
                 what, inputSize, outputSize);
    std::abort();
}

bool isValidUtf8Text(std::string_view text)
{
    return isValidUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

void checkConversion(std::size_t inputSize, const Converted& converted, OutputBound bound)
{
    std::size_t allowed = bound.perInputByte * inputSize + bound.allowance;
    if (converted.text.size() > allowed)
        failCheck("text longer than the input allows", inputSize, converted.text.size());
    if (converted.properties.size() > allowed)
        failCheck("properties longer than the input allows", inputSize,
                  converted.properties.size());
    if (converted.utf8 && !isValidUtf8Text(converted.text))
        failCheck("-u text that is not valid UTF-8", inputSize, converted.text.size());
}

Converted convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension,
                          OutputBound bound)
{
    std::string path = std::string("input.") + extension;
    auto input = ByteStream::overMemory({data, size});
    // Kept from one input to the next, so that their memory is not allocated again each time.
    static MemorySink output;
    static MemorySink properties;
    output.clear();
    properties.clear();
    ConversionOptions options = optionsFor(data, size);
    convertDocument(path.c_str(), input.get(), options, output, properties);
    Converted converted{output.text(), properties.text(),
                        options.textOutput == TextOutput::utf8};
    checkConversion(size, converted, bound);
    return converted;
}

void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension,
                         OutputBound bound)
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
    // The properties went to standard output, which the fuzzer has closed.
    std::string text = readWholeFile(output);
    checkConversion(size, {text, {}, options.textOutput == TextOutput::utf8}, bound);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

namespace {

// A page goes to the HTML step only when its content names no other kind: a PDF, a package or a
// compound file is read by its own reader, whatever the name says.
bool readAsHtmlPage(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0,
                                                              0xA1, 0xB1, 0x1A, 0xE1};
    if (size >= sizeof kCompoundFileSignature &&
        std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature), data))
        return false;
    auto input = ByteStream::overMemory({data, size});
    const DocumentKind kind = detectDocumentKind("input.htm", input.get());
    return kind == DocumentKind::html || kind == DocumentKind::unrecognised;
}

}  // namespace

void checkHtmlThroughSmallWindow(const std::uint8_t* data, std::size_t size,
                                 const Converted& converted)
{
    if (!readAsHtmlPage(data, size))
        return;
    // From a few bytes up, so that every pattern meets the window's end somewhere.
    std::size_t windowSize = 7 + size % 113;
    auto input = ByteStream::overMemory({data, size});
    static MemorySink output;
    output.clear();
    std::size_t heldAtMost = 0;
    TextOutput textOutput = converted.utf8 ? TextOutput::utf8 : TextOutput::documentBytes;
    if (!convertHtmlInput(*input, output, textOutput, windowSize, nullptr, &heldAtMost))
        return;  // the conversion read the printable copy instead
    if (output.text() != converted.text)
        failCheck("the text through a small window differs", size, output.text().size());
    // The scan looks no further ahead of its position than a title reaches (under 300 bytes),
    // which a window that doubles as it must holds within 1 KB: it never grows with the page.
    if (heldAtMost > std::max<std::size_t>(windowSize, 1024))
        failCheck("the window grew with the page", size, heldAtMost);
}

}  // namespace flatdoc::fuzz
