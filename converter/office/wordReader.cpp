#include "wordReader.h"

#include "../core/resultCodes.h"

namespace flatdoc {

// FIXME: the Word reader is not written yet; its start fails so the fall-back copy runs.
int startWordReader(Document&) { return kNoReader; }
int readWordLine(Document&, char*) { return kEndOfData; }
int closeWordReader(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    document.wordStream = nullptr;
    document.stream.reset();
    return 0;
}

}  // namespace flatdoc
