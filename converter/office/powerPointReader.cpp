#include "powerPointReader.h"

#include "../core/resultCodes.h"

namespace flatdoc {

// FIXME: the PowerPoint reader is not written yet; its start fails so the fall-back copy runs.
int startPowerPointReader(Document&) { return kNoReader; }
int readPowerPointLine(Document&, char*) { return kEndOfData; }
int closePowerPointReader(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    document.stream.reset();
    return 0;
}

}  // namespace flatdoc
