#pragma once
// Which cell styles show a date, a date's serial number as ISO 8601, and a number as a plain
// number format (fixed decimals, thousands, percent, currency) shows it.

#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/zip/xmlPartParser.h"

namespace flatdoc::ooxml {

enum class CellShows { value, date, dateTime, time, duration };

// A number format that a person reads plainly: literal text around one number with a fixed
// count of decimals, perhaps grouped in thousands, shown as a percentage or in scientific form.
// Formats that show the number otherwise (fractions, text between its digits) are not plain.
struct NumberLook {
    struct Section {
        std::string prefix;
        std::string suffix;
        int decimals = 0;
        bool thousands = false;
        bool percent = false;
        int exponentDigits = 0;  // scientific (0.00E+00) when above 0
        bool exponentPlus = false;  // E+ shows the sign of a positive exponent, E- does not
    };
    Section positive;
    Section negative;  // shows the magnitude of a negative number, when the format has one
    bool hasNegative = false;
};

// The look of a number format's code; empty when the code shows no plain number.
std::optional<NumberLook> plainNumberLook(std::string_view code);

// `value` as `look` shows it; empty when it is no number the look can show exactly.
std::string formatNumber(std::string_view value, const NumberLook& look);

// The styles part's cell formats: for each style index, whether it shows a date or a time.
class CellFormats : public zip::XmlHandler {
public:
    CellShows showsOf(std::size_t styleIndex) const
    {
        return styleIndex < styles_.size() ? styles_[styleIndex].shows : CellShows::value;
    }
    // How many decimals of a second the style's time shows (hh:mm:ss.000 shows 3).
    int secondDecimalsOf(std::size_t styleIndex) const
    {
        return styleIndex < styles_.size() ? styles_[styleIndex].secondDecimals : 0;
    }
    // The plain number format of a style, or null.
    const NumberLook* lookOf(std::size_t styleIndex) const
    {
        if (styleIndex >= styles_.size() || styles_[styleIndex].look < 0)
            return nullptr;
        return &looks_[static_cast<std::size_t>(styles_[styleIndex].look)];
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view) override {}

private:
    struct Style {
        CellShows shows = CellShows::value;
        int look = -1;  // index in looks_
        int secondDecimals = 0;
    };
    Style styleOfFormat(int id);

    std::vector<std::pair<int, Style>> customFormats_;
    std::vector<Style> styles_;
    std::vector<NumberLook> looks_;
    std::vector<std::pair<int, int>> builtInLooks_;  // format id, index in looks_
    bool inCellStyles_ = false;
};

// What a number format's code shows: a date (a year, month or day), a time, or a value.
CellShows showsOfFormatCode(std::string_view code);

// How many decimals of a second a format's code shows, at most 3.
int secondDecimalsOfFormatCode(std::string_view code);

// The serial number `value` (days since the workbook's epoch) as ISO 8601 as the format shows
// it: a date, a date and time (a space between them, as a person reads them), a time of day,
// or a duration in hours; the seconds with `secondDecimals` decimals. Empty when it is no serial
// number a date can have.
std::string serialAsIso8601(std::string_view value, CellShows shows, bool epoch1904,
                            int secondDecimals = 0);

}  // namespace flatdoc::ooxml
