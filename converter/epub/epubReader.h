#pragma once
// The reader of EPUB books: the spine's documents in order, each through the HTML step.

#include "converter/document/Document.h"

namespace flatdoc {

int startEpubReader(Document& document);
int readEpubLine(Document& document, char* line);
int closeEpubReader(Document& document);

}  // namespace flatdoc
