#pragma once
// Which cell styles show a date, and a date's serial number as ISO 8601.

#include <string>
#include <string_view>
#include <vector>

#include "../zip/xmlPartParser.h"

namespace flatdoc::ooxml {

enum class CellShows { value, date, time };

// The styles part's cell formats: for each style index, whether it shows a date or a time.
class CellFormats : public zip::XmlHandler {
public:
    CellShows showsOf(std::size_t styleIndex) const
    {
        return styleIndex < styles_.size() ? styles_[styleIndex] : CellShows::value;
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view) override {}

private:
    std::vector<std::pair<int, CellShows>> customFormats_;
    std::vector<CellShows> styles_;
    bool inCellStyles_ = false;
};

// What a number format's code shows: a date (a year, month or day), a time, or a value.
CellShows showsOfFormatCode(std::string_view code);

// The serial number `value` (days since the workbook's epoch) as ISO 8601: a date, a date and
// time, or a time alone. Empty when it is no serial number a date can have.
std::string serialAsIso8601(std::string_view value, CellShows shows, bool epoch1904);

}  // namespace flatdoc::ooxml
