#pragma once
// The reader of OpenDocument text, spreadsheets and presentations, packaged or flat.

#include "converter/document/Document.h"

namespace flatdoc {

int startOpenDocumentReader(Document& document);
int readOpenDocumentLine(Document& document, char* line);
int closeOpenDocumentReader(Document& document);

}  // namespace flatdoc
