#pragma once
// The PDF reader: the hooks for documents of kind pdf.

#include "converter/document/Document.h"

namespace flatdoc {

inline constexpr std::size_t kPdfLineCapacity = 8192;

int startPdfReader(Document& document);
int readPdfLine(Document& document, char* line);
int closePdfReader(Document& document);

}  // namespace flatdoc
