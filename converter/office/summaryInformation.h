#pragma once
// The properties of a compound file's summary information stream (title, author, dates, ...),
// appended to the document's properties.

#include "../document/Document.h"

namespace flatdoc {

// Reads the "\005SummaryInformation" stream when the compound file holds one; a missing or
// broken stream adds nothing.
void readSummaryInformation(Document& document);

}  // namespace flatdoc
