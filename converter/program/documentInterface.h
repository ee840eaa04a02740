#pragma once
// Opening a document with the reader its kind selects, reading its lines, closing it.

#include "converter/document/Document.h"

namespace flatdoc {

// Opens the document whose input the caller has opened (`input` may be null: an input that could
// not be opened). 0 when a reader is ready; -1 input cannot be opened; -2 no reader or its start
// failed; -3 the kind is not recognised.
int openDocument(const char* path, ByteStream* input, Document& document);

// The same for an input opened here; the document keeps it.
int openDocument(const char* path, Document& document);

// A negative result means there are no more lines; otherwise a line is in `line`. A reader that
// runs out of memory ends its lines there, as after a read error.
int readDocumentLine(Document& document, char* line);

// Releases everything the reader holds; 0.
int closeDocument(Document& document);

}  // namespace flatdoc
