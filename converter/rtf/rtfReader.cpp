#include "rtfReader.h"

#include "../core/resultCodes.h"

namespace flatdoc {

// FIXME: the RTF reader is not written yet; its start fails so the fall-back copy runs.
int startRtfReader(Document&) { return kNoReader; }
int readRtfLine(Document&, char*) { return kEndOfData; }
int closeRtfReader(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    document.stream.reset();
    return 0;
}

}  // namespace flatdoc
