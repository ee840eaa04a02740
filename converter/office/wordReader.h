#pragma once
// The Word reader: the hooks for documents of kind word.

#include "converter/document/Document.h"

namespace flatdoc {

// The Word reader writes at most this many bytes, NUL included, into its line.
inline constexpr std::size_t kWordLineCapacity = 5000;

int startWordReader(Document& document);
int readWordLine(Document& document, char* line);
int closeWordReader(Document& document);

}  // namespace flatdoc
