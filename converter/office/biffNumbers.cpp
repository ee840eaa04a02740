#include "converter/office/biffNumbers.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "converter/document/utf8Property.h"

namespace flatdoc::biff {

namespace {

NumberFormat fixed(int decimals, bool grouping = false)
{
    NumberFormat format;
    format.general = false;
    format.decimals = decimals;
    format.grouping = grouping;
    return format;
}

NumberFormat dateTime(bool date, bool time)
{
    NumberFormat format;
    format.general = false;
    format.date = date;
    format.time = time;
    return format;
}

constexpr int kMostDecimals = 30;
constexpr std::int64_t kDays1899To1970 = 25569;  // 1899-12-30 to 1970-01-01
constexpr std::int64_t kDays1904To1970 = 24107;  // 1904-01-01 to 1970-01-01
constexpr double kLastSerial = 2958466.0;        // 10000-01-01 in the 1900 system

std::string formatDateTime(double value, const NumberFormat& format, bool from1904)
{
    // Rounded to the second, as the cell shows it.
    auto seconds = static_cast<std::int64_t>(std::llround(value * 86400.0));
    std::int64_t serial = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // The 1900 system counts a 29 February 1900 that never was, and begins a day earlier.
    std::int64_t days =
        from1904 ? serial - kDays1904To1970 : serial - kDays1899To1970 + (serial < 60 ? 1 : 0);
    std::string text = isoDateTimeText(days * 86400 + secondOfDay);
    if (!from1904 && serial == 60)
        text.replace(0, 10, "1900-02-29");
    if (!format.time)
        return text.substr(0, 10);
    return format.date ? text : text.substr(11);
}

// A double's digits through to_chars, which needs no locale and is several times faster than
// printf: a workbook is mostly numbers.
std::string toChars(double value, std::chars_format format, int precision)
{
    char text[360];
    auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    if (result.ec != std::errc{})
        return {};
    return std::string(text, result.ptr);
}

std::string formatGeneral(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[24];
        auto result = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
        return std::string(text, result.ptr);
    }
    // A number of a few decimals, as most are: an integer scaled, the shortest digits that
    // give the number back.
    constexpr double kScales[] = {10.0, 100.0, 1000.0, 10000.0};
    for (std::size_t places = 0; places < std::size(kScales); ++places) {
        double scaled = value * kScales[places];
        if (std::fabs(scaled) >= 1e15)
            break;
        double whole = std::nearbyint(scaled);
        if (whole / kScales[places] != value)
            continue;
        char digits[24];
        auto integer = static_cast<std::int64_t>(whole);
        std::uint64_t magnitude = integer < 0 ? 0 - static_cast<std::uint64_t>(integer)
                                              : static_cast<std::uint64_t>(integer);
        char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
        std::size_t count = static_cast<std::size_t>(end - digits);
        std::size_t decimals = places + 1;
        // The digits with the point put in: "-", the integer part (at least "0"), ".", the
        // decimals (leading zeros first), then the trailing zeros taken off.
        char text[48];
        char* out = text;
        if (integer < 0)
            *out++ = '-';
        if (count <= decimals) {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, decimals - count, '0');
            out = std::copy(digits, end, out);
        } else {
            out = std::copy(digits, end - decimals, out);
            *out++ = '.';
            out = std::copy(end - decimals, end, out);
        }
        while (out[-1] == '0')
            --out;
        return std::string(text, out);
    }
    // Else the shortest digits that give the number back, when they are few enough to show; else
    // the fifteen that a cell shows at most.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
    std::size_t significant = 0;
    for (char character : digits.substr(0, digits.find_first_of("eE")))
        significant += character >= '0' && character <= '9';
    if (result.ec == std::errc{} && significant <= 15)
        return std::string(digits);
    return toChars(value, std::chars_format::general, 15);
}

// Puts a comma between each group of three digits of the integer part.
std::string groupThousands(const std::string& digits)
{
    std::size_t start = digits.find_first_of("0123456789");
    std::size_t end = digits.find_first_not_of("0123456789", start);
    if (start == std::string::npos)
        return digits;
    if (end == std::string::npos)
        end = digits.size();
    std::string grouped = digits.substr(0, start);
    for (std::size_t index = start; index < end; ++index) {
        if (index > start && (end - index) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[index]);
    }
    return grouped + digits.substr(end);
}

// An integer and the nearest fraction whose denominator has at most `digits` digits: 2.5 is
// "2 1/2".
std::string formatFraction(double value, int digits)
{
    double magnitude = std::fabs(value);
    if (magnitude >= 1e15)
        return formatGeneral(value);
    auto whole = static_cast<std::int64_t>(magnitude);
    double rest = magnitude - static_cast<double>(whole);
    int largest = digits >= 3 ? 999 : digits == 2 ? 99 : 9;
    int bestNumerator = 0;
    int bestDenominator = 1;
    double bestError = rest;
    for (int denominator = 1; denominator <= largest; ++denominator) {
        auto numerator = static_cast<int>(std::lround(rest * denominator));
        double error = std::fabs(rest - static_cast<double>(numerator) / denominator);
        if (error < bestError - 1e-12) {
            bestError = error;
            bestNumerator = numerator;
            bestDenominator = denominator;
        }
    }
    if (bestNumerator == bestDenominator) {
        ++whole;
        bestNumerator = 0;
    }
    std::string text = value < 0 && (whole > 0 || bestNumerator > 0) ? "-" : "";
    if (whole > 0 || bestNumerator == 0)
        text += std::to_string(whole);
    if (bestNumerator > 0)
        text += (whole > 0 ? " " : "") + std::to_string(bestNumerator) + "/" +
                std::to_string(bestDenominator);
    return text;
}

}  // namespace

NumberFormat builtInNumberFormat(std::uint16_t index)
{
    switch (index) {
    case 1:
    case 37:
    case 38:
    case 41:
    case 42: return fixed(0, index != 1);
    case 2: return fixed(2);
    case 3:
    case 5:
    case 6: return fixed(0, true);
    case 4:
    case 7:
    case 8:
    case 39:
    case 40:
    case 43:
    case 44: return fixed(2, true);
    case 9:
    case 10: {
        NumberFormat format = fixed(index == 9 ? 0 : 2);
        format.percent = true;
        return format;
    }
    case 11:
    case 48: {
        NumberFormat format = fixed(index == 11 ? 2 : 1);
        format.scientific = true;
        return format;
    }
    case 12:
    case 13: {
        NumberFormat format = fixed(0);
        format.fractionDigits = index == 12 ? 1 : 2;
        return format;
    }
    case 14:
    case 15:
    case 16:
    case 17: return dateTime(true, false);
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 46:
    case 47: return dateTime(false, true);
    case 22: return dateTime(true, true);
    default: break;
    }
    // The East Asian date formats.
    if ((index >= 27 && index <= 36) || (index >= 50 && index <= 58))
        return dateTime(true, false);
    return NumberFormat{};
}

NumberFormat parseNumberFormat(std::string_view code)
{
    NumberFormat format;
    bool sawDigit = false;
    bool sawMonthOrMinute = false;
    bool afterPoint = false;
    for (std::size_t at = 0; at < code.size(); ++at) {
        char letter = code[at];
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
        switch (letter) {
        case ';':
            at = code.size();  // only the first section: that of positive numbers
            continue;
        case '"': {
            std::size_t close = code.find('"', at + 1);
            at = close == std::string_view::npos ? code.size() : close;
            continue;
        }
        case '\\':
        case '_':
        case '*':
            ++at;  // the next character is a literal, a width or a fill
            continue;
        case '[': {
            std::size_t close = code.find(']', at + 1);
            std::string_view inside = code.substr(
                at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1);
            // [h], [mm] and [ss] are elapsed time; colours and conditions say nothing.
            if (!inside.empty() && std::strchr("hHmMsS", inside[0]))
                format.time = true;
            at = close == std::string_view::npos ? code.size() : close;
            continue;
        }
        case 'y':
        case 'd': format.date = true; break;
        case 'h':
        case 's': format.time = true; break;
        case 'm': sawMonthOrMinute = true; break;
        case '0':
        case '#':
        case '?':
            sawDigit = true;
            // More decimals than a double holds show nothing more.
            if (afterPoint && format.decimals < kMostDecimals)
                ++format.decimals;
            break;
        case '.': afterPoint = !format.scientific; break;
        case ',':
            if (sawDigit && !afterPoint)
                format.grouping = true;
            break;
        case '%': format.percent = true; break;
        case '/':
            // A fraction: as many digits in its denominator as the places after the slash.
            if (!format.date && !sawMonthOrMinute && !format.time) {
                std::size_t end = code.find_first_not_of("?0123456789#", at + 1);
                std::size_t places = (end == std::string_view::npos ? code.size() : end) - at - 1;
                if (places > 0)
                    format.fractionDigits = static_cast<int>(std::min<std::size_t>(places, 3));
            }
            break;
        case 'e':
            if (at + 1 < code.size() && (code[at + 1] == '+' || code[at + 1] == '-')) {
                format.scientific = true;
                afterPoint = false;
            }
            break;
        case 'g':
            if (code.substr(at, 7) == "General" || code.substr(at, 7) == "general") {
                at += 6;
                continue;
            }
            break;
        default: break;
        }
    }
    if (sawMonthOrMinute && !format.time)
        format.date = true;
    format.general = !format.date && !format.time && !sawDigit;
    return format;
}

double decodeRk(std::uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

std::string formatNumber(double value, const NumberFormat& format, bool from1904)
{
    if (!std::isfinite(value))
        return formatGeneral(value);
    if ((format.date || format.time) && value >= 0 && value < kLastSerial)
        return formatDateTime(value, format, from1904);
    if (format.general || format.date || format.time)
        return formatGeneral(value);
    if (format.fractionDigits > 0)
        return formatFraction(value, format.fractionDigits);
    if (format.scientific) {
        std::string text = toChars(value, std::chars_format::scientific, format.decimals);
        for (char& letter : text)
            if (letter == 'e')
                letter = 'E';
        return text;
    }
    double shown = format.percent ? value * 100.0 : value;
    // Beyond 1e300 a fixed rendering is pointless; the general one shows the number.
    if (std::fabs(shown) >= 1e300)
        return formatGeneral(value);
    // Halves round away from zero, as a spreadsheet shows them (printf rounds them to even).
    double scale = std::pow(10.0, format.decimals);
    if (std::fabs(shown * scale) < 1e15)
        shown = std::round(shown * scale) / scale;
    std::string result = toChars(shown, std::chars_format::fixed, format.decimals);
    if (result.starts_with("-") && result.find_first_not_of("-0.") == std::string::npos)
        result.erase(0, 1);  // -0.00 shows as 0.00
    if (format.grouping)
        result = groupThousands(result);
    if (format.percent)
        result.push_back('%');
    return result;
}

}  // namespace flatdoc::biff
