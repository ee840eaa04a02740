#pragma once
// The text of a workbook: its sheets in order, one line per row, cells separated by a tab.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/zip/expansionBudget.h"
#include "converter/zip/lineQueue.h"
#include "converter/zip/xmlPartParser.h"
#include "converter/ooxml/cellFormats.h"

namespace flatdoc::ooxml {

// The workbook's strings, kept packed one after the other.
class SharedStrings {
public:
    void add(std::string_view text);
    std::string_view at(std::size_t index) const;
    std::size_t size() const { return ends_.size(); }

private:
    std::string text_;
    std::vector<std::uint64_t> ends_;
};

struct WorkbookSheet {
    std::string relationshipId;
};

struct WorkbookFacts {
    std::vector<WorkbookSheet> sheets;  // in workbook order
    bool epoch1904 = false;
};

// Reads the workbook part's sheets and date system.
std::unique_ptr<zip::XmlHandler> makeWorkbookHandler(WorkbookFacts& facts);
// Reads the shared-string part into `strings` (phonetic guides left out).
std::unique_ptr<zip::XmlHandler> makeSharedStringsHandler(SharedStrings& strings);
// Writes a sheet's rows as lines; the tabs of empty cells between draw on `budget`.
std::unique_ptr<zip::XmlHandler> makeSheetHandler(zip::LineQueue& lines,
                                                  const SharedStrings& strings,
                                                  const CellFormats& formats, bool epoch1904,
                                                  zip::ExpansionBudget& budget);

// A cell's number as written in the sheet, or in 15 digits when it holds more (what a sheet
// shows of a double).
std::string numberText(std::string_view value);

}  // namespace flatdoc::ooxml
