#include "converter/program/documentInterface.h"

#include <cstdio>
#include <new>

#include "converter/document/documentKind.h"
#include "converter/document/resultCodes.h"
#include "converter/office/excelReader.h"
#include "converter/program/readerHooks.h"

namespace flatdoc {

namespace {

// A reader's start that runs out of memory has failed like any other start.
int startReader(const ReaderHooks& hooks, Document& document)
{
    try {
        return hooks.start(document);
    } catch (const std::bad_alloc&) {
        return kRefused;  // the reader did not start
    }
}

}  // namespace

int openDocument(const char* path, ByteStream* input, Document& document)
{
    document.path = path;
    document.input = input;
    document.properties.reset();
    document.lastProperty = nullptr;
    document.readerState.reset();

    if (!input)
        return kFailed;  // the input cannot be opened
    document.size = input->size();

    document.kind = detectDocumentKind(path, input, isExcelWorkbook);
    if (document.kind == DocumentKind::unrecognised)
        return kWrongFormat;

    const ReaderHooks* hooks = findReaderHooks(document.kind);
    if (!hooks || startReader(*hooks, document) < 0) {
        closeDocument(document);
        // A reader that recognised its document has said why it gives no text; one that found
        // its input to be of no kind with a reader (a compound file under a package's name)
        // fails as silently as an unrecognised input.
        if (!document.noFallBack && document.kind != DocumentKind::unrecognised)
            std::fprintf(stderr, "%s : cannot initialize plugin\n", path);
        return kRefused;  // no reader, or one that did not start
    }
    return 0;
}

int openDocument(const char* path, Document& document)
{
    document.ownedInput = ByteStream::open(path);
    return openDocument(path, document.ownedInput.get(), document);
}

int readDocumentLine(Document& document, char* line)
{
    const ReaderHooks* hooks = findReaderHooks(document.kind);
    if (!hooks || !document.readerState)
        return kFailed;  // nothing to read
    try {
        return hooks->readLine(document, line);
    } catch (const std::bad_alloc&) {
        // The reader's state may be half-updated: it is released, and nothing more is read.
        hooks->close(document);
        return kFailed;  // nothing more is read
    }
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
