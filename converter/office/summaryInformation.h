#pragma once
// The properties of a compound file's summary information streams (title, author, dates,
// company, ...), appended to the document's properties.

#include "converter/document/Document.h"

namespace flatdoc {

// Reads the "\005SummaryInformation" and "\005DocumentSummaryInformation" streams when the
// compound file holds them; a missing or broken stream adds nothing.
void readSummaryInformation(Document& document);

}  // namespace flatdoc
