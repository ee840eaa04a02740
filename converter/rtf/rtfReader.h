#pragma once
// The RTF reader: the hooks for documents of kind rtf.

#include "converter/document/Document.h"

namespace flatdoc {

int startRtfReader(Document& document);
int readRtfLine(Document& document, char* line);
int closeRtfReader(Document& document);

}  // namespace flatdoc
