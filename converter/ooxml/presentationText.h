#pragma once
// The text of a presentation's slides, their diagrams and their notes.

#include <memory>

#include "converter/zip/lineQueue.h"
#include "converter/zip/xmlPartParser.h"

namespace flatdoc::ooxml {

// Each paragraph of the part's shapes, in their order, as a line. On a notes page the slide
// number's placeholder is left out.
std::unique_ptr<zip::XmlHandler> makeDrawingTextHandler(zip::LineQueue& lines, bool notesPage);

// A chart's titles and labels, and the values it caches, each as a line; also a slide's
// comments, whose text stands in elements of their own.
std::unique_ptr<zip::XmlHandler> makeElementTextHandler(zip::LineQueue& lines);

// The order of the slides: the relationship id of each, from the presentation part.
std::unique_ptr<zip::XmlHandler> makeSlideListHandler(std::vector<std::string>& slideIds);

}  // namespace flatdoc::ooxml
