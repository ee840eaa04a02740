#include "converter/program/conversion.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "converter/document/documentKind.h"
#include "converter/html/htmlToText.h"
#include "converter/program/documentInterface.h"
#include "converter/program/printableCopy.h"

namespace flatdoc {

namespace {

// Two-pass conversion to UTF-8: measure, then convert; the measuring status is not examined.
// Returns false, after reporting the status, when the conversion fails.
bool writeAsUtf8(const std::u16string& text, std::int32_t length, TextSink& sink)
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
    sink.write(converted.get());
    return true;
}

// Writes the document's lines to `output`; true when a line that was not empty was written.
// Empty lines before the first text are held back, as a count: a document of empty lines alone
// writes nothing, and the fall-back then has the output to itself, even where it cannot be
// emptied again (a pipe). Every reader ends its line with a NUL, so the buffer is not cleared.
bool writeLines(Document& document, TextSink& output, FlushSchedule& schedule)
{
    auto line = std::make_unique_for_overwrite<char[]>(kLineBufferSize);
    // A reader never fills the whole buffer, but the last byte stays a terminator regardless.
    line[kLineBufferSize - 1] = 0;
    bool producedText = false;
    std::size_t heldBackLines = 0;
    while (readDocumentLine(document, line.get()) >= 0) {
        std::string_view text(line.get());
        if (text.empty() && !producedText) {
            ++heldBackLines;
            continue;
        }
        for (; heldBackLines > 0; --heldBackLines)
            output.write("\n");
        producedText = true;
        output.write(text);
        output.write("\n");
        if (!schedule.afterWrite(output))
            break;
    }
    return producedText;
}

// Reads every line (properties are collected on the way), then writes the properties.
// False when a property could not be converted.
bool writeProperties(Document& document, TextSink& properties)
{
    auto line = std::make_unique_for_overwrite<char[]>(kLineBufferSize);
    while (readDocumentLine(document, line.get()) >= 0) {
    }

    DocumentProperty property;
    while (nextDocumentProperty(document, property) == 0) {
        if (!writeAsUtf8(property.name, property.nameLength, properties))
            return false;
        properties.write(": ");
        if (!writeAsUtf8(property.value, property.valueLength, properties))
            return false;
        properties.write("\n");
    }
    return true;
}

void runFallBack(const char* path, ByteStream* input, TextSink& output, FlushSchedule& schedule,
                 TextOutput textOutput)
{
    if (!input)
        return;
    if (hasHtmlExtension(path) &&
        convertHtmlInput(*input, output, textOutput, html::kPageWindowSize, &schedule))
        return;
    copyPrintableText(*input, output, schedule, textOutput);
}

}  // namespace

void convertDocument(const char* path, ByteStream* input, ConversionOptions options,
                     TextSink& output, TextSink& properties, MonotonicClock clock)
{
    FlushSchedule schedule(clock);
    Document document;
    document.textOutput = options.textOutput;
    if (openDocument(path, input, document) != 0) {
        if (!document.noFallBack)
            runFallBack(path, input, output, schedule, options.textOutput);
        output.flush();
        return;
    }

    bool producedText = false;
    if (options.mode == ConversionMode::text) {
        producedText = writeLines(document, output, schedule);
    } else {
        bool written = false;
        try {
            written = writeProperties(document, properties);
        } catch (const std::bad_alloc&) {
            // A property too large to convert ends the list like a conversion failure.
        }
        // Printed before the fall-back writes, which may go to the same file.
        properties.flush();
        if (!written || properties.failed()) {
            closeDocument(document);
            return;
        }
    }
    if (closeDocument(document) != 0)
        std::fputs("error closeDocument\n", stderr);
    if (!producedText && !output.failed() && !document.noFallBack)
        runFallBack(path, input, output, schedule, options.textOutput);
    output.flush();
}

}  // namespace flatdoc
