#include "commandLine.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "../html/htmlToText.h"
#include "documentInterface.h"
#include "../document/documentKind.h"
#include "printableCopy.h"
#include "../document/resultCodes.h"

namespace flatdoc {

namespace {

enum class Mode { text, metadata };

// Two-pass conversion to UTF-8: measure, then convert; the measuring status is not examined.
// Returns false, after reporting the status, when the conversion fails.
bool printAsUtf8(const std::u16string& text, std::int32_t length, const char* format)
{
    std::int32_t status = 0;
    std::int32_t needed = 0;
    utf16ToUtf8(nullptr, 0, needed, text.data(), length, status);
    auto converted = std::make_unique<char[]>(static_cast<std::size_t>(needed) + 1);
    status = 0;
    std::int32_t written = 0;
    utf16ToUtf8(converted.get(), needed + 1, written, text.data(), length, status);
    if (conversionFailed(status)) {
        std::fprintf(stderr, "error ICU %d \n", status);
        return false;
    }
    std::printf(format, converted.get());
    return true;
}

// Reads the next line into a line buffer cleared first, as every reader expects.
int readIntoClearedLine(Document& document, char* line)
{
    std::memset(line, 0, kLineBufferSize);
    return readDocumentLine(document, line);
}

// Writes the document's lines to `output`; true when a line that was not empty was written.
bool writeLines(Document& document, std::FILE* output)
{
    auto line = std::make_unique<char[]>(kLineBufferSize);
    bool producedText = false;
    while (readIntoClearedLine(document, line.get()) >= 0) {
        // A reader never fills the whole buffer, but the last byte stays a terminator regardless.
        line[kLineBufferSize - 1] = 0;
        std::fputs(line.get(), output);
        std::fputc('\n', output);
        std::fflush(output);
        if (line[0] != 0)
            producedText = true;
    }
    return producedText;
}

// Reads every line (properties are collected on the way), then prints the properties.
// False when a property could not be converted.
bool printProperties(Document& document)
{
    auto line = std::make_unique<char[]>(kLineBufferSize);
    while (readIntoClearedLine(document, line.get()) >= 0) {
    }

    DocumentProperty property;
    while (nextDocumentProperty(document, property) == 0) {
        if (!printAsUtf8(property.name, property.nameLength, "%s") ||
            !printAsUtf8(property.value, property.valueLength, ": %s\n"))
            return false;
    }
    std::fflush(stdout);
    return true;
}

void runFallBack(const char* inputPath, const char* outputPath)
{
    if (hasHtmlExtension(inputPath) && convertHtmlFile(inputPath, outputPath))
        return;
    copyPrintableText(inputPath, outputPath);
}

}  // namespace

int runFlatdoc(std::span<const char* const> arguments)
{
    if (arguments.empty())
        return kExitSuccess;
    Mode mode = Mode::text;
    if (arguments[0][0] == '-') {
        if (std::string_view(arguments[0]) != "-m")
            return kExitSuccess;
        mode = Mode::metadata;
        arguments = arguments.subspan(1);
    }
    if (arguments.size() != 2)
        return kBadCommandLine;
    // Paths are taken whole, whatever their length: refusing a long one would only lose the file.
    const char* inputPath = arguments[0];
    const char* outputPath = arguments[1];

    std::FILE* output = std::fopen(outputPath, "w");
    if (!output)
        return kCannotOpenOutput;

    Document document;
    if (openDocument(inputPath, document) != 0) {
        std::fclose(output);
        runFallBack(inputPath, outputPath);
        return kExitSuccess;
    }

    bool producedText = false;
    if (mode == Mode::text) {
        producedText = writeLines(document, output);
    } else if (!printProperties(document)) {
        closeDocument(document);
        std::fclose(output);
        return kExitSuccess;
    }
    if (closeDocument(document) != 0)
        std::fputs("error closeDocument\n", stderr);
    std::fflush(output);
    std::fclose(output);
    if (producedText)
        return kExitSuccess;

    runFallBack(inputPath, outputPath);
    return kExitSuccess;
}

}  // namespace flatdoc
