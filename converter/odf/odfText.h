#pragma once
// The text of an OpenDocument's body: a text document's paragraphs and tables, a spreadsheet's
// sheets row by row, a presentation's pages with their notes after each.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "converter/document/Document.h"
#include "converter/zip/expansionBudget.h"
#include "converter/zip/lineQueue.h"
#include "converter/zip/xmlPartParser.h"

namespace flatdoc::odf {

// The list styles of a document (its styles part and its content's own): how each level's items
// are labelled.
class ListStyles : public zip::XmlHandler {
public:
    static constexpr int kLevels = 10;
    struct Level {
        bool numbered = false;
        bool bulleted = false;
        std::string format = "1";
        std::string prefix;
        std::string suffix;
        int start = 1;
    };

    // The level of the style `name` (levels count from 1), or null.
    const Level* find(std::string_view name, int level) const;

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view) override {}

private:
    std::map<std::string, std::array<Level, kLevels>, std::less<>> styles_;
    std::string current_;
};

// Writes the body's lines into `lines`; notes and comments go into `notes`, which the reader
// writes after the body. A flat document's properties (its office:meta) are added to
// `document` as they are met.
// List items begin with their labels, from `listStyles` and the part's own styles, which it
// adds there. Repeats, counted spaces and labels draw on `budget`.
std::unique_ptr<zip::XmlHandler> makeOpenDocumentHandler(zip::LineQueue& lines,
                                                         zip::LineQueue& notes,
                                                         Document& document,
                                                         ListStyles& listStyles,
                                                         zip::ExpansionBudget& budget);

// The properties of a meta part, added to `document` at its end.
std::unique_ptr<zip::XmlHandler> makeMetaHandler(Document& document);

}  // namespace flatdoc::odf
