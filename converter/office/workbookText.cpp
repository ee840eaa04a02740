#include "converter/office/workbookText.h"

#include <algorithm>
#include <cstring>

#include "converter/office/biffRecords.h"
#include "converter/office/littleEndian.h"

namespace flatdoc::biff {

namespace {

// Columns run from 0 to 255 in every version: a larger one is a broken record, and is not
// padded out to.
constexpr int kLastColumn = 255;
constexpr std::size_t kLongestRow = 1 << 20;

const char* errorText(std::uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERR";
    }
}

std::string booleanOrError(std::uint8_t value, bool isError)
{
    if (isError)
        return errorText(value);
    return value ? "TRUE" : "FALSE";
}

double readDouble(std::span<const std::uint8_t> body, std::size_t offset)
{
    std::uint64_t bits =
        readUint32(body, offset) | static_cast<std::uint64_t>(readUint32(body, offset + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool isBof(std::uint16_t type)
{
    return type == kBof || type == kBof2 || type == kBof3 || type == kBof4;
}

}  // namespace

std::string WorkbookText::takeLine()
{
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void WorkbookText::take(const Record& record)
{
    if (encrypted_)
        return;
    if (collectingStrings_ || collectingFormulaString_) {
        if (record.type == kContinue) {
            stringRecords_.emplace_back(record.body.begin(), record.body.end());
            return;
        }
        if (collectingStrings_)
            endSharedStrings();
        else
            endFormulaString();
    }
    if (isBof(record.type)) {
        beginSubstream(record);
        return;
    }
    if (depth_ == 0)
        return;
    if (record.type == kEof) {
        if (--depth_ == 0 && inWorksheet_) {
            endRow();
            inWorksheet_ = false;
        }
        return;
    }
    takeGlobal(record);
    if (inWorksheet_ && depth_ == 1)
        takeCell(record);
}

void WorkbookText::finish()
{
    if (collectingStrings_)
        endSharedStrings();
    if (collectingFormulaString_)
        endFormulaString();
    endRow();
}

void WorkbookText::beginSubstream(const Record& record)
{
    ++depth_;
    if (depth_ > 1)
        return;
    std::uint16_t version = readUint16(record.body, 0);
    std::uint16_t kind = readUint16(record.body, 2);
    switch (record.type) {
    case kBof2: version_ = 2; break;
    case kBof3: version_ = 3; break;
    case kBof4: version_ = 4; break;
    default:
        // The globals tell the version; a sheet's BOF may say less.
        if (kind == kWorkbookGlobals || version_ == 0)
            version_ = version == kBiff8Version ? 8 : 5;
        break;
    }
    inWorksheet_ = kind == kWorksheet;
    if (!inWorksheet_)
        return;
    // The sheet's name from its BOUNDSHEET record, found by the position of this BOF, else by
    // order.
    sheetName_.clear();
    auto named = std::find_if(sheetNames_.begin(), sheetNames_.end(), [&](const SheetName& sheet) {
        return sheet.position == record.position;
    });
    if (named != sheetNames_.end())
        sheetName_ = named->name;
    else if (sheetsBegun_ < sheetNames_.size())
        sheetName_ = sheetNames_[sheetsBegun_].name;
    ++sheetsBegun_;
    sheetHasText_ = false;
    rowOpen_ = false;
}

void WorkbookText::takeGlobal(const Record& record)
{
    switch (record.type) {
    case kFilePass: encrypted_ = true; break;
    case kCodePage: text_.setCodePage(readUint16(record.body, 0)); break;
    case kDateMode: from1904_ = readUint16(record.body, 0) == 1; break;
    case kSharedStrings: takeSharedStrings(record); break;
    case kBoundSheet: takeBoundSheet(record); break;
    case kFormat:
    case kFormat2: takeFormat(record); break;
    case kXf:
    case kXf2:
    case kXf3:
    case kXf4: takeXf(record); break;
    default: break;
    }
}

void WorkbookText::takeSharedStrings(const Record& record)
{
    collectingStrings_ = true;
    stringRecords_.clear();
    stringRecords_.emplace_back(record.body.begin(), record.body.end());
}

void WorkbookText::endSharedStrings()
{
    collectingStrings_ = false;
    sharedStrings_ = readSharedStrings(stringRecords_, text_);
    sharedStrings_.text.shrink_to_fit();
    std::vector<std::vector<std::uint8_t>>().swap(stringRecords_);
}

void WorkbookText::endFormulaString()
{
    collectingFormulaString_ = false;
    SharedStrings strings = readSharedStrings(stringRecords_, text_);
    std::vector<std::vector<std::uint8_t>>().swap(stringRecords_);
    if (strings.size() > 0 && inWorksheet_)
        addCell(formulaRow_, formulaColumn_, strings[0]);
}

void WorkbookText::takeBoundSheet(const Record& record)
{
    // Worksheets alone: charts, macro sheets and modules hold no cells of text.
    if (record.body.size() < 6 || record.body[5] != 0)
        return;
    SheetName sheet{readUint32(record.body, 0), {}};
    if (biff8())
        readUnicodeString(record.body, 6, 1, text_, sheet.name);
    else
        readByteString(record.body, 6, 1, text_, sheet.name);
    sheetNames_.push_back(std::move(sheet));
}

void WorkbookText::takeFormat(const Record& record)
{
    resolvedFormats_.clear();
    // The format code is classified by its ASCII letters alone.
    TextDecoder plain(false);
    std::string code;
    std::uint16_t index = formatsInOrder_++;
    if (biff8()) {
        index = readUint16(record.body, 0);
        readUnicodeString(record.body, 2, 2, plain, code);
    } else if (version_ == 5) {
        index = readUint16(record.body, 0);
        readByteString(record.body, 2, 1, plain, code);
    } else if (version_ == 4) {
        readByteString(record.body, 2, 1, plain, code);
    } else {
        readByteString(record.body, 0, 1, plain, code);
    }
    formats_[index] = parseNumberFormat(code);
}

void WorkbookText::takeXf(const Record& record)
{
    resolvedFormats_.clear();
    switch (record.type) {
    case kXf: xfFormats_.push_back(readUint16(record.body, 2)); break;
    case kXf2: xfFormats_.push_back(record.body.size() > 2 ? record.body[2] & 0x3F : 0); break;
    default: xfFormats_.push_back(record.body.size() > 1 ? record.body[1] : 0); break;
    }
}

WorkbookText::Cell WorkbookText::cellOf(const Record& record) const
{
    Cell cell{readUint16(record.body, 0), readUint16(record.body, 2), 0, 6};
    // BIFF2 cells have three attribute bytes in place of the XF index; the second holds the
    // format index.
    bool biff2Record = record.type == kLabel2 || record.type == kNumber2 ||
                       record.type == kInteger2 || record.type == kBoolErr2 ||
                       (record.type == kFormula && biff2());
    if (biff2Record) {
        cell.xf = record.body.size() > 5 ? record.body[5] & 0x3F : 0;
        cell.dataOffset = 7;
    } else {
        cell.xf = readUint16(record.body, 4);
    }
    return cell;
}

const NumberFormat& WorkbookText::formatOf(std::uint16_t xf) const
{
    // Resolved once for each XF: a sheet has a handful of them and thousands of numbers.
    if (xf < resolvedFormats_.size() && resolvedFormats_[xf].known)
        return resolvedFormats_[xf].format;
    // BIFF2 cells name their format directly; the later ones through their XF.
    NumberFormat format;
    if (biff2() || xf < xfFormats_.size()) {
        std::uint16_t formatIndex = biff2() ? xf : xfFormats_[xf];
        auto found = formats_.find(formatIndex);
        format = found != formats_.end() ? found->second : builtInNumberFormat(formatIndex);
    }
    if (xf >= resolvedFormats_.size())
        resolvedFormats_.resize(static_cast<std::size_t>(xf) + 1);
    resolvedFormats_[xf] = {true, format};
    return resolvedFormats_[xf].format;
}

std::string WorkbookText::numberText(double value, std::uint16_t xf) const
{
    return formatNumber(value, formatOf(xf), from1904_);
}

void WorkbookText::takeFormula(const Record& record, const Cell& cell)
{
    std::span<const std::uint8_t> result = record.body.size() > cell.dataOffset
                                               ? record.body.subspan(cell.dataOffset)
                                               : std::span<const std::uint8_t>{};
    if (result.size() < 8)
        return;
    if (readUint16(result, 6) != 0xFFFF) {
        std::uint16_t xf = cell.xf;
        addCell(cell.row, cell.column, numberText(readDouble(result, 0), xf));
        return;
    }
    switch (result[0]) {
    case 0:  // the text follows in a STRING record
        formulaStringPending_ = true;
        formulaRow_ = cell.row;
        formulaColumn_ = cell.column;
        break;
    case 1:
    case 2: addCell(cell.row, cell.column, booleanOrError(result[2], result[0] == 2)); break;
    default:  // an empty text
        break;
    }
}

void WorkbookText::takeCell(const Record& record)
{
    if (record.type == kString || record.type == kString2) {
        if (!formulaStringPending_)
            return;
        formulaStringPending_ = false;
        std::string& text = scratch_;
        text.clear();
        if (biff8() && record.type == kString) {
            // A long text goes on in CONTINUE records, as a shared string does: it is read as
            // a table of that one string once they have come.
            collectingFormulaString_ = true;
            stringRecords_.clear();
            stringRecords_.push_back({1, 0, 0, 0, 1, 0, 0, 0});
            stringRecords_.front().insert(stringRecords_.front().end(), record.body.begin(),
                                          record.body.end());
            return;
        }
        if (record.type == kString2)
            readByteString(record.body, 0, 1, text_, text);
        else
            readByteString(record.body, 0, 2, text_, text);
        addCell(formulaRow_, formulaColumn_, text);
        return;
    }
    Cell cell = cellOf(record);
    // Each cell's text is built in the same buffer, which grows to the longest.
    std::string& text = scratch_;
    text.clear();
    switch (record.type) {
    case kLabelSst: {
        std::uint32_t index = readUint32(record.body, 6);
        formulaStringPending_ = false;
        if (index < sharedStrings_.size())
            addCell(cell.row, cell.column, sharedStrings_[index]);
        return;
    }
    case kLabel:
    case kRichString:
        if (biff8())
            readUnicodeString(record.body, 6, 2, text_, text);
        else
            readByteString(record.body, 6, 2, text_, text);
        break;
    case kLabel2: readByteString(record.body, 7, 1, text_, text); break;
    case kNumber:
    case kNumber2:
        if (record.body.size() >= cell.dataOffset + 8)
            text = numberText(readDouble(record.body, cell.dataOffset), cell.xf);
        break;
    case kInteger2:
        if (record.body.size() >= 9)
            text = numberText(readUint16(record.body, 7), cell.xf);
        break;
    case kRk:
    case kRk2:
        if (record.body.size() >= 10)
            text = numberText(decodeRk(readUint32(record.body, 6)), cell.xf);
        break;
    case kMulRk: {
        // Six bytes a cell, between the first column and the last one's number.
        for (std::size_t at = 4, column = cell.column; at + 6 + 2 <= record.body.size();
             at += 6, ++column) {
            std::uint16_t xf = readUint16(record.body, at);
            addCell(cell.row, static_cast<std::uint16_t>(column),
                    numberText(decodeRk(readUint32(record.body, at + 2)), xf));
        }
        return;
    }
    case kBoolErr:
    case kBoolErr2:
        if (record.body.size() >= cell.dataOffset + 2)
            text =
                booleanOrError(record.body[cell.dataOffset], record.body[cell.dataOffset + 1] != 0);
        break;
    case kFormula:
    case kFormula3:
    case kFormula4:
        formulaStringPending_ = false;
        takeFormula(record, cell);
        return;
    default: return;
    }
    formulaStringPending_ = false;
    addCell(cell.row, cell.column, text);
}

void WorkbookText::addCell(std::uint16_t row, std::uint16_t column, std::string_view text)
{
    if (text.empty() || column > kLastColumn)
        return;
    if (!sheetHasText_) {
        sheetHasText_ = true;
        if (wroteLine_)
            lines_.emplace_back();
        if (!sheetName_.empty())
            lines_.push_back(sheetName_);
        wroteLine_ = true;
    }
    if (rowOpen_ && row != row_)
        endRow();
    if (!rowOpen_) {
        rowOpen_ = true;
        row_ = row;
        lastColumn_ = 0;
        rowText_.clear();
    }
    // A cell after the one before it stands in its column; one written out of order follows
    // the last with a single tab.
    int tabs = column > lastColumn_ ? column - lastColumn_ : (rowText_.empty() ? 0 : 1);
    rowText_.append(static_cast<std::size_t>(tabs), '\t');
    rowText_ += text;
    lastColumn_ = std::max<int>(lastColumn_, column);
    // A row of thousands of cells in one column (a broken or hostile file) goes on in the
    // next line, so that a row costs no more memory than a long line.
    if (rowText_.size() >= kLongestRow) {
        lines_.push_back(std::move(rowText_));
        rowText_.clear();
    }
}

void WorkbookText::endRow()
{
    if (!rowOpen_)
        return;
    rowOpen_ = false;
    // Copied, not moved: the row's buffer keeps its room for the next row.
    lines_.push_back(rowText_);
    rowText_.clear();
}

}  // namespace flatdoc::biff
