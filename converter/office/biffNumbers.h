#pragma once
// Numbers of a workbook's cells as a person reads them: integers without a fraction, the
// decimals, thousands separators, percent and exponent that the cell's number format asks for,
// and dates and times as ISO 8601.

#include <cstdint>
#include <string>
#include <string_view>

namespace flatdoc::biff {

struct NumberFormat {
    bool date = false;  // the format shows a day, month or year
    bool time = false;  // the format shows hours, minutes or seconds
    bool general = true;
    bool percent = false;
    bool scientific = false;
    bool grouping = false;
    int decimals = 0;
    int fractionDigits = 0;  // digits of a fraction's denominator ("# ?/?"); 0 for none
};

// The format of a built-in format index (those a workbook uses without a FORMAT record).
NumberFormat builtInNumberFormat(std::uint16_t index);
// The format that a format code describes ("0.00%", "yyyy-mm-dd", "#,##0;[Red](#,##0)", ...).
NumberFormat parseNumberFormat(std::string_view code);

// The value of an RK: a 30-bit integer or the high bits of a double, maybe divided by 100.
double decodeRk(std::uint32_t rk);

// The text of `value` in `format`; dates count days from 1899-12-30 (from 1904-01-01 when
// `from1904`), with the 1900 system's 29 February 1900.
std::string formatNumber(double value, const NumberFormat& format, bool from1904);

}  // namespace flatdoc::biff
