#pragma once
// The text of an OpenDocument's body: a text document's paragraphs and tables, a spreadsheet's
// sheets row by row, a presentation's pages with their notes after each.

#include <memory>

#include "../document/Document.h"
#include "../zip/lineQueue.h"
#include "../zip/xmlPartParser.h"

namespace flatdoc::odf {

// Writes the body's lines into `lines`; notes and comments go into `notes`, which the reader
// writes after the body. A flat document's properties (its office:meta) are added to
// `document` as they are met.
std::unique_ptr<zip::XmlHandler> makeOpenDocumentHandler(zip::LineQueue& lines,
                                                         zip::LineQueue& notes,
                                                         Document& document);

// The properties of a meta part, added to `document` at its end.
std::unique_ptr<zip::XmlHandler> makeMetaHandler(Document& document);

}  // namespace flatdoc::odf
