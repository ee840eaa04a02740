#pragma once
// What a workbook's records say, turned into lines: the sheets in the order of the stream, each
// under its name, one line a row, the cells of a row apart by tabs in the columns they stand in.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "converter/office/biffNumbers.h"
#include "converter/office/biffRecordSource.h"
#include "converter/office/biffText.h"

namespace flatdoc::biff {

class WorkbookText {
public:
    explicit WorkbookText(bool decoding) : text_(decoding) {}

    void take(const Record& record);
    // The end of the stream: the row and the string table being collected are complete.
    void finish();

    // A password is needed (FILEPASS): nothing after it can be read.
    bool encrypted() const { return encrypted_; }
    // A beginning-of-file record was met: the stream is a workbook or worksheet.
    bool recognised() const { return version_ != 0; }
    bool hasLine() const { return !lines_.empty(); }
    std::string takeLine();

private:
    struct SheetName {
        std::uint64_t position;
        std::string name;
    };
    struct Cell {
        std::uint16_t row;
        std::uint16_t column;
        std::uint16_t xf;        // the XF index, or for BIFF2 the format index itself
        std::size_t dataOffset;  // where the value begins
    };

    void beginSubstream(const Record& record);
    void takeGlobal(const Record& record);
    void takeCell(const Record& record);
    void takeSharedStrings(const Record& record);
    void endSharedStrings();
    void endFormulaString();
    void takeBoundSheet(const Record& record);
    void takeFormat(const Record& record);
    void takeXf(const Record& record);
    void takeFormula(const Record& record, const Cell& cell);

    bool biff8() const { return version_ == 8; }
    bool biff2() const { return version_ == 2; }
    Cell cellOf(const Record& record) const;
    const NumberFormat& formatOf(std::uint16_t xf) const;
    std::string numberText(double value, std::uint16_t xf) const;
    void addCell(std::uint16_t row, std::uint16_t column, std::string_view text);
    void endRow();

    TextDecoder text_;
    int version_ = 0;  // 2, 3, 4, 5 (BIFF5 and BIFF7) or 8
    int depth_ = 0;    // substreams entered: charts inside a sheet nest
    bool inWorksheet_ = false;
    bool encrypted_ = false;
    bool from1904_ = false;

    bool collectingStrings_ = false;
    bool collectingFormulaString_ = false;  // a formula's text, which may go on in CONTINUEs
    // The SST record's body (or a formula's STRING) and its CONTINUE records' bodies, each kept
    // as it came.
    std::vector<std::vector<std::uint8_t>> stringRecords_;
    SharedStrings sharedStrings_;

    std::vector<SheetName> sheetNames_;
    std::size_t sheetsBegun_ = 0;
    std::string sheetName_;
    bool sheetHasText_ = false;

    std::map<std::uint16_t, NumberFormat> formats_;
    std::uint16_t formatsInOrder_ = 0;  // BIFF2 to BIFF4 number formats by their order
    std::vector<std::uint16_t> xfFormats_;
    struct ResolvedFormat {
        bool known = false;
        NumberFormat format;
    };
    mutable std::vector<ResolvedFormat> resolvedFormats_;  // by XF index

    bool formulaStringPending_ = false;
    std::uint16_t formulaRow_ = 0;
    std::uint16_t formulaColumn_ = 0;

    bool rowOpen_ = false;
    std::uint16_t row_ = 0;
    int lastColumn_ = -1;
    std::string rowText_;
    std::string scratch_;  // the text of the cell being read
    bool wroteLine_ = false;
    std::deque<std::string> lines_;
};

}  // namespace flatdoc::biff
