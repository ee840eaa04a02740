#pragma once
// One conversion of an open input into a text sink: the reader's lines, or the fall-back. The
// command line runs it over files; the fuzz targets over bytes in memory.

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/document/textOutput.h"
#include "converter/document/flushSchedule.h"

namespace flatdoc {

enum class ConversionMode { text, metadata };

struct ConversionOptions {
    ConversionMode mode = ConversionMode::text;
    TextOutput textOutput = TextOutput::documentBytes;
};

// Writes the text of the input at `path` (opened by the caller; null when it could not be) to
// `output`; in metadata mode the properties go to `properties` as "name: value" lines and
// `output` receives the fall-back. The text is flushed by the flush schedule on `clock` and at
// the end. Stops at the first failed write: the sinks tell.
void convertDocument(const char* path, ByteStream* input, ConversionOptions options,
                     TextSink& output, TextSink& properties,
                     MonotonicClock clock = coarseMonotonicMilliseconds);

}  // namespace flatdoc
