/*
 * Turns a sheet into tab-separated lines and reads the workbook data this depends on. Shared
 * strings, formats and date system must be loaded before a sheet is read, because a cell names its
 * string and style by index and is written as soon as it ends. The sheet handler gathers a cell's
 * raw value, makes the shown text from its type and style, and sets it in place with tabs.
 * Strings, formats, queue and budget belong to the caller and must outlive the handler.
 */
#include "converter/ooxml/spreadsheetText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace flatdoc::ooxml {

namespace {

// A cell's column from its reference ("C7" gives 2); -1 when it has none.
long columnOf(std::string_view reference)
{
    // Letters count in base 26 with A as 1: "AB12" gives 1, then 1 * 26 + 2 = 28, and 27 once
    // counted from zero. Stopping after four letters keeps the number small whatever the reference
    // holds.
    long column = 0;
    std::size_t index = 0;
    for (; index < reference.size() && index < 4; ++index) {
        char letter = reference[index];
        if (letter < 'A' || letter > 'Z')
            break;
        column = column * 26 + (letter - 'A' + 1);
    }
    return index == 0 ? -1 : column - 1;
}

// The whole text must be a number in range. Empty text, "12a" or an overflow clears `ok`, and the
// value is then not to be used: "12a" still returns 12.
std::size_t toIndex(std::string_view text, bool& ok)
{
    std::size_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = result.ec == std::errc() && result.ptr == text.data() + text.size();
    return value;
}

class WorkbookHandler : public zip::XmlHandler {
public:
    explicit WorkbookHandler(WorkbookFacts& facts) : facts_(facts) {}
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        if (name == "sheet") {
            facts_.sheets.push_back(WorkbookSheet{std::string(attributes.getNamespaced("id"))});
        } else if (name == "workbookPr") {
            std::string_view date1904 = attributes.get("date1904");
            facts_.epoch1904 = date1904 == "1" || date1904 == "true";
        }
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}

private:
    WorkbookFacts& facts_;
};

class SharedStringsHandler : public zip::XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings& strings) : strings_(strings) {}
    void startElement(std::string_view name, const zip::XmlAttributes&) override
    {
        if (skipping_ > 0) {
            ++skipping_;
        } else if (name == "si") {
            inString_ = true;
            current_.clear();
        } else if (name == "rPh") {
            // A phonetic guide has a t of its own, which would otherwise be joined to the string.
            skipping_ = 1;
        } else if (name == "t") {
            inText_ = true;
        }
    }
    void endElement(std::string_view name) override
    {
        if (skipping_ > 0) {
            --skipping_;
        } else if (name == "si" && inString_) {
            // An empty string is added too: cells refer to strings by position, and leaving one
            // out would shift all that follow.
            strings_.add(current_);
            inString_ = false;
        } else if (name == "t") {
            inText_ = false;
        }
    }
    void text(std::string_view characters) override
    {
        if (inString_ && inText_ && skipping_ == 0)
            current_.append(characters);
    }

private:
    SharedStrings& strings_;
    std::string current_;
    int skipping_ = 0;
    bool inString_ = false;
    bool inText_ = false;
};

class SheetHandler : public zip::XmlHandler {
public:
    SheetHandler(zip::LineQueue& lines, const SharedStrings& strings, const CellFormats& formats,
                 bool epoch1904, zip::ExpansionBudget& budget)
        : lines_(lines), strings_(strings), formats_(formats), epoch1904_(epoch1904),
          budget_(budget)
    {
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        if (skipping_ > 0) {
            ++skipping_;
        } else if (name == "row") {
            // lastWritten_ needs no reset, as it is read only after rowHasText_ has become true in
            // this row.
            nextColumn_ = 0;
            rowHasText_ = false;
        } else if (name == "c") {
            inCell_ = true;
            type_ = attributes.get("t");
            bool ok = false;
            style_ = toIndex(attributes.get("s"), ok);
            if (!ok)
                style_ = 0;
            // The reference is optional; a cell without one stands right after the cell before it.
            column_ = columnOf(attributes.get("r"));
            if (column_ < 0)
                column_ = nextColumn_;
            value_.clear();
        } else if (inCell_ && (name == "v" || name == "t")) {
            collecting_ = true;
        } else if (inCell_ && (name == "rPh" || name == "f")) {
            // Skips the formula, so that the cell shows the result stored in its v.
            skipping_ = 1;
        }
    }

    void endElement(std::string_view name) override
    {
        if (skipping_ > 0) {
            --skipping_;
        } else if (name == "v" || name == "t") {
            collecting_ = false;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            writeCell();
        } else if (name == "row") {
            // A row without any shown text gives no line, so line numbers need not match row
            // numbers.
            if (rowHasText_)
                lines_.endLine();
        }
    }

    void text(std::string_view characters) override
    {
        if (collecting_ && skipping_ == 0 && value_.size() < kCellTextLimit)
            value_.append(characters);
    }

private:
    static constexpr std::size_t kCellTextLimit = 1 << 20;

    void writeCell()
    {
        std::string shown = cellText();
        // An empty cell writes no tab of its own; the next written cell makes up for it from the
        // distance between columns.
        if (shown.empty()) {
            nextColumn_ = std::max(nextColumn_, column_ + 1);
            return;
        }
        // A tab before each cell after the first, and one for each empty cell between; cells
        // given out of order are written where they come.
        long tabs = rowHasText_ ? std::max(1L, column_ - lastWritten_) : column_;
        // One tab after a written cell; those of the empty cells draw on the budget.
        std::size_t free = rowHasText_ ? 1 : 0;
        // After a cell in column 1, one in column 5 has 4 tabs: 1 free and 3 wanted from the
        // budget. With the budget spent, the free one still parts the two cells. The subtraction
        // cannot wrap, since tabs is at least 1 whenever free is 1.
        std::size_t wanted = static_cast<std::size_t>(std::clamp(tabs, 0L, 16384L)) - free;
        std::size_t count = free + budget_.takeUpTo(wanted);
        lines_.append(std::string(count, '\t'));
        lines_.append(shown);
        rowHasText_ = true;
        lastWritten_ = column_;
        nextColumn_ = column_ + 1;
    }

    std::string cellText() const
    {
        // The value is an index into the shared strings. One that is malformed or out of range
        // gives empty text, and the cell then counts as empty.
        if (type_ == "s") {
            bool ok = false;
            std::size_t index = toIndex(value_, ok);
            return ok && index < strings_.size() ? std::string(strings_.at(index)) : std::string();
        }
        if (type_ == "str" || type_ == "inlineStr" || type_ == "e")
            return value_;
        if (type_ == "b")
            return value_ == "1" ? "TRUE" : value_ == "0" ? "FALSE" : value_;
        if (value_.empty())
            return {};
        // Left here are numbers. A date or number format that yields nothing falls through to the
        // next step, and numberText comes last, so a cell with a value does not vanish from its
        // row.
        CellShows shows = formats_.showsOf(style_);
        if (shows != CellShows::value) {
            std::string date =
                serialAsIso8601(value_, shows, epoch1904_, formats_.secondDecimalsOf(style_));
            if (!date.empty())
                return date;
        }
        if (const NumberLook* look = formats_.lookOf(style_)) {
            std::string shown = formatNumber(value_, *look);
            if (!shown.empty())
                return shown;
        }
        return numberText(value_);
    }

    zip::LineQueue& lines_;
    const SharedStrings& strings_;
    const CellFormats& formats_;
    bool epoch1904_;
    zip::ExpansionBudget& budget_;
    std::string type_;
    std::string value_;
    std::size_t style_ = 0;
    long column_ = 0;
    long nextColumn_ = 0;
    long lastWritten_ = 0;
    int skipping_ = 0;
    bool inCell_ = false;
    bool collecting_ = false;
    bool rowHasText_ = false;
};

}  // namespace

void SharedStrings::add(std::string_view text)
{
    // Only end offsets are kept: adding "ab", "" and "cde" gives the ends 2, 2 and 5.
    text_.append(text);
    ends_.push_back(text_.size());
}

// The index must be below size(), which cellText tests first. The view points into the packed
// text, so a later add may invalidate it.
std::string_view SharedStrings::at(std::size_t index) const
{
    std::uint64_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(start, ends_[index] - start);
}

std::string numberText(std::string_view value)
{
    // Counts characters, sign and point included. Text this short cannot hold more than 15 digits
    // and is returned as it is, number or not.
    if (value.size() <= 15)
        return std::string(value);
    // strtod needs a terminating zero, which a view does not promise. Text that is not a finite
    // number from end to end is returned unchanged.
    std::string terminated(value);
    char* end = nullptr;
    double number = std::strtod(terminated.c_str(), &end);
    if (end == terminated.c_str() || *end != 0 || !std::isfinite(number))
        return terminated;
    // "0.30000000000000004" becomes "0.3". Whole numbers need their own format: 1234567890123456
    // has 16 digits, and "%.15g" would turn it into 1.23456789012346e+15.
    char text[48];
    // A whole number that a double holds exactly stays in digits, as a sheet shows it.
    if (number == std::floor(number) && std::fabs(number) < 9007199254740992.0)
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.15g", number);
    return text;
}

std::unique_ptr<zip::XmlHandler> makeWorkbookHandler(WorkbookFacts& facts)
{
    return std::make_unique<WorkbookHandler>(facts);
}

std::unique_ptr<zip::XmlHandler> makeSharedStringsHandler(SharedStrings& strings)
{
    return std::make_unique<SharedStringsHandler>(strings);
}

std::unique_ptr<zip::XmlHandler> makeSheetHandler(zip::LineQueue& lines,
                                                  const SharedStrings& strings,
                                                  const CellFormats& formats, bool epoch1904,
                                                  zip::ExpansionBudget& budget)
{
    return std::make_unique<SheetHandler>(lines, strings, formats, epoch1904, budget);
}

}  // namespace flatdoc::ooxml
