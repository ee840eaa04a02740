#include <array>
#include <cstring>

#include "../office/powerPointReader.h"
#include "../office/wordReader.h"
#include "../rtf/rtfReader.h"
#include "readerHooks.h"

namespace flatdoc {

namespace {

// The Word reader writes into a buffer of its own; the caller's line receives the text only when
// the result is above zero, so an empty paragraph leaves the caller's (zeroed) buffer as it was.
int readWordLineIntoCallerBuffer(Document& document, char* line)
{
    char wordLine[kWordLineCapacity] = {};
    int result = readWordLine(document, wordLine);
    if (result > 0)
        std::memcpy(line, wordLine, kWordLineCapacity);
    return result;
}

constexpr std::array kReaders{
    ReaderHooks{DocumentKind::rtf, startRtfReader, readRtfLine, closeRtfReader, kLineBufferSize},
    ReaderHooks{DocumentKind::word, startWordReader, readWordLineIntoCallerBuffer, closeWordReader,
                kWordLineCapacity},
    ReaderHooks{DocumentKind::powerPoint, startPowerPointReader, readPowerPointLine,
                closePowerPointReader, kPowerPointLineCapacity},
};

}  // namespace

const ReaderHooks* findReaderHooks(DocumentKind kind)
{
    for (const ReaderHooks& hooks : kReaders)
        if (hooks.kind == kind)
            return &hooks;
    return nullptr;
}

}  // namespace flatdoc
