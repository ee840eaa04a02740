#include "documentInterface.h"

#include <cstdio>

#include "../document/documentKind.h"
#include "readerHooks.h"
#include "../document/resultCodes.h"

namespace flatdoc {

int openDocument(const char* path, Document& document)
{
    document.path = path;
    document.properties.reset();
    document.lastProperty = nullptr;
    document.readerState.reset();

    auto input = ByteStream::open(path);
    if (!input)
        return kCannotOpenInput;
    // The size field is 32-bit; larger inputs saturate, which only the readers look at.
    std::int64_t size = input->size();
    document.size = size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
    input.reset();

    document.kind = detectDocumentKind(path);
    if (document.kind == DocumentKind::unrecognised)
        return kWrongFormat;

    const ReaderHooks* hooks = findReaderHooks(document.kind);
    if (!hooks || hooks->start(document) < 0) {
        closeDocument(document);
        std::fprintf(stderr, "%s : cannot initialize plugin\n", path);
        return kNoReader;
    }
    return 0;
}

int readDocumentLine(Document& document, char* line)
{
    const ReaderHooks* hooks = findReaderHooks(document.kind);
    if (!hooks)
        return kEndOfData;
    return hooks->readLine(document, line);
}

int closeDocument(Document& document)
{
    if (!document.readerState)
        return 0;
    DocumentProperty property;
    while (nextDocumentProperty(document, property) == 0) {
    }
    if (const ReaderHooks* hooks = findReaderHooks(document.kind))
        hooks->close(document);
    return 0;
}

}  // namespace flatdoc
