#pragma once
// The text of a Word document's parts: body, notes, comments, headers and footers, text boxes.

#include <memory>

#include "converter/zip/expansionBudget.h"
#include "converter/zip/lineQueue.h"
#include "converter/zip/xmlPartParser.h"
#include "converter/ooxml/wordNumbering.h"

namespace flatdoc::ooxml {

// Writes the paragraphs of one part as lines into `lines`; the text boxes it meets go, as lines
// of their own, into `textBoxes`, which the reader writes after everything else. A numbered
// paragraph begins with its label from `numbering`, while `budget` holds it.
std::unique_ptr<zip::XmlHandler> makeWordprocessingHandler(zip::LineQueue& lines,
                                                           zip::LineQueue& textBoxes,
                                                           WordNumbering& numbering,
                                                           zip::ExpansionBudget& budget);

}  // namespace flatdoc::ooxml
