#pragma once
// Writes small Excel workbooks for the tests: BIFF8 (or BIFF5) records, a workbook stream of a
// globals part and its sheets with the sheets' positions filled in, and the compound file that
// holds it.

#include <cstdint>
#include <string>
#include <vector>

#include "converter/office/tests/compoundFileBuilder.h"

namespace flatdoc::testing::biff {

// One record: its type, its length and its body.
Bytes record(std::uint16_t type, const Bytes& body);

Bytes uint16Bytes(std::uint16_t value);
Bytes uint32Bytes(std::uint32_t value);
Bytes doubleBytes(double value);

// A BIFF8 string: its character count in `countBytes` (1 or 2) bytes, the flags and the
// characters, 16-bit when `wide`, else their low bytes.
Bytes unicodeString(const std::u16string& text, int countBytes, bool wide);
// A BIFF5 string: a count of `countBytes` bytes and the code-page bytes.
Bytes byteString(const Bytes& bytes, int countBytes);

// Cells of BIFF5 and BIFF8 (XF index 0 unless given).
Bytes labelSst(std::uint16_t row, std::uint16_t column, std::uint32_t index);
// 16-bit characters when the text needs them.
Bytes label8(std::uint16_t row, std::uint16_t column, const std::u16string& text);
Bytes label5(std::uint16_t row, std::uint16_t column, const Bytes& bytes);
Bytes number(std::uint16_t row, std::uint16_t column, double value, std::uint16_t xf = 0);
Bytes rk(std::uint16_t row, std::uint16_t column, std::uint32_t value, std::uint16_t xf = 0);
Bytes boolErr(std::uint16_t row, std::uint16_t column, std::uint8_t value, bool isError);
// A formula whose cached result is `result` (8 bytes), followed by nothing.
Bytes formula(std::uint16_t row, std::uint16_t column, const Bytes& result);

// The globals part of a workbook: BOF, the records given, one BOUNDSHEET a sheet (8-bit names),
// EOF; then each sheet's BOF, cells and EOF.
struct Sheet {
    std::u16string name;
    std::vector<Bytes> records;
    bool wideName = false;
};
Bytes workbookStream(const std::vector<Bytes>& globals, const std::vector<Sheet>& sheets,
                     int version = 8);

// A shared string table whose body (the two counts and the strings, laid out by the test) is
// cut into an SST record and CONTINUE records at each offset of `breaks`.
Bytes sharedStrings(const Bytes& body, const std::vector<std::size_t>& breaks);

// A compound file that holds `stream` as "Workbook" (or `name`), and more streams as given.
Bytes workbookFile(const Bytes& stream, const std::string& name = "Workbook",
                   const std::vector<std::pair<std::string, Bytes>>& more = {});

}  // namespace flatdoc::testing::biff
