#pragma once
// The PowerPoint reader: the hooks for documents of kind powerPoint.

#include "converter/document/Document.h"

namespace flatdoc {

inline constexpr std::size_t kPowerPointLineCapacity = 5000;

int startPowerPointReader(Document& document);
int readPowerPointLine(Document& document, char* line);
int closePowerPointReader(Document& document);

}  // namespace flatdoc
