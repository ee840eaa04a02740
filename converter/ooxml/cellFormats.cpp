/*
 * Reads the number formats and cell styles of a styles part, and writes cell values as those
 * formats show them. CellFormats gathers state as elements arrive: each format code is classified
 * as a date, time, duration or value, plain number codes are also parsed into a look, and each xf
 * inside cellXfs becomes one entry found by style index. A format must arrive before the xf that
 * names it, because the style is resolved on the spot. formatNumber and serialAsIso8601 keep no
 * state and return an empty string for input they can't show.
 */
#include "converter/ooxml/cellFormats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace flatdoc::ooxml {

namespace {

// Style indexes beyond this are not kept: a part that lists more is not a real one.
constexpr std::size_t kStyleLimit = 65536;

// Ids not listed here, among them the -1 of an unreadable id, come out as plain values.
CellShows showsOfBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return CellShows::date;
    if (id == 22)
        return CellShows::dateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return CellShows::time;
    return CellShows::value;
}

// The codes of the built-in number formats that show a plain number.
std::string_view builtInNumberCode(int id)
{
    // Each code returned here must parse in plainNumberLook, since styleOfFormat dereferences that
    // result without a check. An empty code means the id has no built-in look.
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 37: case 38: return "#,##0 ;(#,##0)";
    case 39: case 40: return "#,##0.00;(#,##0.00)";
    default: return {};
    }
}

// One section of a number format's code; false when it shows no plain number.
bool parseSection(std::string_view code, NumberLook::Section& section)
{
    std::string literal;
    // Decides where literal text goes: to the prefix while false, to the suffix once a digit or
    // the point has been seen.
    bool digits = false;
    bool afterPoint = false;
    bool digitsEnded = false;  // literal text came after the digits began
    for (std::size_t index = 0; index < code.size(); ++index) {
        char letter = code[index];
        std::string text;
        if (letter == '"') {
            std::size_t close = code.find('"', index + 1);
            if (close == std::string_view::npos)
                return false;
            text = code.substr(index + 1, close - index - 1);
            index = close;
        } else if (letter == '\\') {
            if (++index < code.size())
                text = code[index];
        } else if (letter == '_') {
            ++index;  // room as wide as the next character: nothing a person reads
            continue;
        } else if (letter == '*') {
            ++index;  // a fill character
            continue;
        } else if (letter == '[') {
            std::size_t close = code.find(']', index + 1);
            if (close == std::string_view::npos)
                return false;
            std::string_view inside = code.substr(index + 1, close - index - 1);
            index = close;
            // The symbol is what stands between the $ and the first hyphen, so [$€-407] gives €
            // and [$-409] gives empty text.
            if (!inside.empty() && inside[0] == '$')  // [$€-407]: a currency symbol
                text = inside.substr(1, inside.find('-') == std::string_view::npos
                                            ? std::string_view::npos
                                            : inside.find('-') - 1);
            else
                continue;  // a colour or a locale
        } else if (letter == '0' || letter == '#' || letter == '?') {
            // Section keeps one prefix and one suffix, so text between digits has no place to go:
            // 000-0000 is refused at the first 0 after the hyphen.
            if (digitsEnded)
                return false;
            digits = true;
            if (afterPoint)
                ++section.decimals;
            continue;
        } else if ((letter == 'E' || letter == 'e') && digits && !digitsEnded &&
                   index + 1 < code.size() && (code[index + 1] == '+' || code[index + 1] == '-')) {
            section.exponentPlus = code[index + 1] == '+';
            index += 2;
            for (; index < code.size() && code[index] == '0'; ++index)
                ++section.exponentDigits;
            // The loop above stops one past the last exponent zero, and the outer loop steps
            // forward again. Without this step back, the character after the exponent would be
            // skipped.
            --index;
            if (section.exponentDigits == 0)
                return false;
            digitsEnded = true;
            continue;
        } else if (letter == ',' && digits && !afterPoint) {
            section.thousands = true;
            continue;
        } else if (letter == '.' && !afterPoint) {
            // The point counts as a digit, so .00 is a number too. A second point matches no
            // branch and makes the section fail.
            afterPoint = true;
            digits = true;
            continue;
        } else if (letter == '%') {
            section.percent = true;
            text = "%";
        } else if (letter == '$' || letter == '-' || letter == '+' || letter == '(' ||
                   letter == ')' || letter == ' ' || letter == ':' ||
                   static_cast<unsigned char>(letter) >= 0x80) {
            // Bytes from 0x80 up are copied one by one, which puts a multi-byte UTF-8 character
            // back together in the prefix or suffix.
            text = letter;
        } else {
            // Letters, the slash and @ end here unless quoted or escaped, so General has no look.
            return false;  // scientific, fractions, text, dates: no plain number
        }
        if (digits)
            digitsEnded = true;
        (digits ? section.suffix : section.prefix) += text;
    }
    // A section of literal text alone has no place for a number and fails.
    return digits;
}

// A whole number's digits grouped in thousands.
std::string grouped(std::string digits)
{
    // Works from the right, so an inserted comma never shifts a position still to come: 1234567
    // becomes 1234,567 and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

int toInteger(std::string_view text)
{
    // from_chars leaves the value alone when it fails, so empty, non-numeric or overflowing text
    // gives -1. Digits followed by other text still give the leading number.
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Days since 1970-01-01 to a civil date.
void civilFromDays(long long days, int& year, unsigned& month, unsigned& day)
{
    // Moves the origin to 0000-03-01. With years starting in March the leap day falls last, and
    // the month arithmetic needs no leap-year case.
    days += 719468;
    // An era is 400 years, 146097 days. The adjustment for negative days makes the division round
    // down, which keeps dayOfEra from going negative.
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long y = static_cast<long long>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // Turns months counted from March into calendar months; January and February then belong to
    // the next year. Day 0 gives dayOfYear 306 and shifted 10, so January, and 1969 becomes 1970.
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<int>(y + (month <= 2));
}

}  // namespace

// Collects flags over the first section and decides at the end, because an m is a month or a
// minute depending on letters that may come later: yyyy-mm is a date, mm:ss a time, and yyyy-mm-dd
// hh:mm both.
CellShows showsOfFormatCode(std::string_view code)
{
    bool date = false;
    bool time = false;
    bool duration = false;
    bool clock = false;  // hours or seconds: a month's m beside them may be minutes
    for (std::size_t index = 0; index < code.size(); ++index) {
        char letter = code[index];
        if (letter == '"') {
            std::size_t close = code.find('"', index + 1);
            // Quoted text is jumped over so that its letters are not taken for date parts; an
            // unclosed quote ends the scan.
            index = close == std::string_view::npos ? code.size() : close;
        } else if (letter == '\\' || letter == '_' || letter == '*') {
            ++index;
        } else if (letter == '[') {
            std::size_t close = code.find(']', index + 1);
            std::string_view inside = code.substr(index + 1, close == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : close - index - 1);
            // [h], [mm], [ss]: a duration in hours, minutes or seconds.
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S'))
                duration = true;
            // Skips the whole bracket, or the d in [Red] would count as a day.
            index = close == std::string_view::npos ? code.size() : close;
        } else if (letter == ';') {
            break;  // the first section decides
        } else {
            switch (letter) {
            case 'y': case 'Y': case 'd': case 'D':
                date = true;
                break;
            case 'h': case 'H': case 's': case 'S':
                time = true;
                clock = true;
                break;
            case 'm': case 'M':
                time = true;  // a month beside a year or day, else minutes
                break;
            default:
                break;
            }
        }
    }
    if (date)
        return clock ? CellShows::dateTime : CellShows::date;
    if (duration)
        return CellShows::duration;
    return time ? CellShows::time : CellShows::value;
}

int secondDecimalsOfFormatCode(std::string_view code)
{
    code = code.substr(0, code.find(';'));
    for (std::size_t index = 0; index < code.size(); ++index) {
        char letter = code[index];
        if (letter == '"') {
            std::size_t close = code.find('"', index + 1);
            index = close == std::string_view::npos ? code.size() : close;
        } else if (letter == '\\') {
            ++index;
        } else if ((letter == 's' || letter == 'S') && index + 1 < code.size() &&
                   code[index + 1] == '.') {
            int decimals = 0;
            for (std::size_t at = index + 2; at < code.size() && code[at] == '0'; ++at)
                ++decimals;
            // Three is the finest step serialAsIso8601 can write, so ss.0000 also gives 3.
            return std::min(decimals, 3);
        }
    }
    return 0;
}

void CellFormats::startElement(std::string_view name, const zip::XmlAttributes& attributes)
{
    if (name == "numFmt") {
        int id = toInteger(attributes.get("numFmtId"));
        if (id >= 0 && customFormats_.size() < kStyleLimit) {
            std::string_view code = attributes.get("formatCode");
            Style style{showsOfFormatCode(code), -1, secondDecimalsOfFormatCode(code)};
            if (style.shows == CellShows::value)
                if (std::optional<NumberLook> look = plainNumberLook(code)) {
                    // Styles hold an index, not a pointer, because looks_ may move its elements as
                    // it grows. For the same reason a pointer from lookOf holds only until another
                    // look is added.
                    style.look = static_cast<int>(looks_.size());
                    looks_.push_back(std::move(*look));
                }
            customFormats_.emplace_back(id, style);
        }
    } else if (name == "cellXfs") {
        // Other lists in a styles part, such as cellStyleXfs, hold xf elements too. Counting those
        // would shift every style index.
        inCellStyles_ = true;
    } else if (name == "xf" && inCellStyles_ && styles_.size() < kStyleLimit) {
        // An xf with an unreadable numFmtId still adds an entry, so that later styles keep their
        // positions.
        styles_.push_back(styleOfFormat(toInteger(attributes.get("numFmtId"))));
    }
}

// The part's own formats are searched first, so they override a built-in format of the same id. If
// an id is defined twice, the first definition wins.
CellFormats::Style CellFormats::styleOfFormat(int id)
{
    for (const auto& [customId, customStyle] : customFormats_)
        if (customId == id)
            return customStyle;
    Style style{showsOfBuiltInFormat(id), -1, id == 47 ? 1 : 0};  // 47 is mm:ss.0
    if (std::string_view code = builtInNumberCode(id); !code.empty()) {
        // Each built-in look is kept once, however many styles use it.
        for (const auto& [builtInId, look] : builtInLooks_)
            if (builtInId == id)
                style.look = look;
        if (style.look < 0) {
            style.look = static_cast<int>(looks_.size());
            looks_.push_back(*plainNumberLook(code));
            builtInLooks_.emplace_back(id, style.look);
        }
    }
    return style;
}

void CellFormats::endElement(std::string_view name)
{
    if (name == "cellXfs")
        inCellStyles_ = false;
}

std::optional<NumberLook> plainNumberLook(std::string_view code)
{
    std::size_t split = code.find(';');
    NumberLook look;
    if (!parseSection(code.substr(0, split), look.positive))
        return std::nullopt;
    if (split != std::string_view::npos) {
        std::string_view negative = code.substr(split + 1);
        // Sections after the second are not read.
        negative = negative.substr(0, negative.find(';'));
        if (!negative.empty()) {
            // A negative section that can't be parsed drops the whole look, even when the positive
            // one is plain.
            if (!parseSection(negative, look.negative))
                return std::nullopt;
            look.hasNegative = true;
        }
    }
    return look;
}

std::string formatNumber(std::string_view value, const NumberLook& look)
{
    // strtod needs a terminated string, which a string_view doesn't promise. The whole text must
    // be a number: 12abc gives an empty result.
    std::string terminated(value);
    char* end = nullptr;
    double number = std::strtod(terminated.c_str(), &end);
    if (end == terminated.c_str() || *end != 0 || !std::isfinite(number))
        return {};
    bool negative = number < 0;
    const NumberLook::Section& section =
        negative && look.hasNegative ? look.negative : look.positive;
    double magnitude = std::fabs(number) * (section.percent ? 100.0 : 1.0);
    // A format with its own negative section brings its own marks: under format 37, -1234 becomes
    // (1,234) with no minus added.
    std::string sign = negative && !look.hasNegative ? "-" : "";
    if (section.exponentDigits > 0) {
        char mantissa[64];
        // The cap of 30 decimals keeps the text within the buffer.
        std::snprintf(mantissa, sizeof mantissa, "%.*E", std::min(section.decimals, 30),
                      magnitude);
        std::string_view written(mantissa);
        std::size_t mark = written.find('E');
        // The exponent is read back and rewritten because printf always writes at least two
        // digits: 12345 under 0.0E+0 comes out of printf as 1.2E+04 and must read 1.2E+4.
        int exponent = std::atoi(mantissa + mark + 1);
        char power[16];
        std::snprintf(power, sizeof power, "E%s%0*d",
                      exponent < 0 ? "-" : section.exponentPlus ? "+" : "",
                      std::min(section.exponentDigits, 4), exponent < 0 ? -exponent : exponent);
        return sign + section.prefix + std::string(written.substr(0, mark)) + power +
               section.suffix;
    }
    double scale = std::pow(10.0, section.decimals);
    // Beyond what a double counts exactly the digits would be made up: the cached value stands.
    if (magnitude * scale >= 9007199254740992.0)
        return {};
    // Rounds once, in units of the last decimal, before splitting, so that a carry reaches the
    // whole part: 1.999 with two decimals is 200 units, shown as 2.00.
    auto units = static_cast<long long>(std::llround(magnitude * scale));
    auto whole = static_cast<long long>(units / static_cast<long long>(scale));
    std::string digits = std::to_string(whole);
    std::string text = section.thousands ? grouped(digits) : digits;
    if (section.decimals > 0) {
        // The remainder has lost its leading zeros: 5.05 is 505 units with remainder 5, padded to
        // 05.
        std::string fraction = std::to_string(units - whole * static_cast<long long>(scale));
        text += '.' + std::string(static_cast<std::size_t>(section.decimals) - fraction.size(),
                                  '0') + fraction;
    }
    // A negative number that rounds to nothing shows no minus: -0.001 with two decimals is 0.00.
    if (units == 0)
        sign.clear();
    return sign + section.prefix + text + section.suffix;
}

std::string serialAsIso8601(std::string_view value, CellShows shows, bool epoch1904,
                            int secondDecimals)
{
    std::string terminated(value);
    char* end = nullptr;
    double serial = std::strtod(terminated.c_str(), &end);
    if (end == terminated.c_str() || *end != 0 || !std::isfinite(serial) || serial < 0 ||
        serial > 2958466)  // the last day a sheet can show, 9999-12-31
        return {};
    long long perSecond = secondDecimals == 1 ? 10 : secondDecimals == 2 ? 100
                          : secondDecimals >= 3             ? 1000
                                                            : 1;
    // Rounds to the smallest step shown before splitting into days and seconds. Serial 1.999999
    // becomes 172800 seconds, which is day 2 at 00:00:00 and not a time with 60 seconds.
    auto ticks = static_cast<long long>(std::llround(serial * 86400.0 * perSecond));
    long long seconds = ticks / perSecond;
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    // The decimals of the second that the format shows, after the seconds.
    char fraction[8] = "";
    // The width is secondDecimals itself, so callers must pass at most 3, as
    // secondDecimalsOfFormatCode does.
    if (perSecond > 1)
        std::snprintf(fraction, sizeof fraction, ".%0*lld", secondDecimals, ticks % perSecond);
    char text[48];
    int hour = static_cast<int>(secondOfDay / 3600);
    int minute = static_cast<int>(secondOfDay / 60 % 60);
    int second = static_cast<int>(secondOfDay % 60);
    if (shows == CellShows::duration) {
        // Hours run on past a day: 1.5 gives 36:00:00, where a time format gives 12:00:00.
        std::snprintf(text, sizeof text, "%lld:%02d:%02d%s", seconds / 3600, minute, second,
                      fraction);
        return text;
    }
    // A time format shows the time of day, whatever day the serial also counts.
    if (shows == CellShows::time) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d%s", hour, minute, second, fraction);
        return text;
    }
    // The 1900 system counts a 29 February 1900 that never was: serial 60.
    long long sinceUnixEpoch;
    if (epoch1904) {
        // Serial 0 is 1904-01-01, 24107 days before 1970. This system starts after the false leap
        // day, so it needs no correction.
        sinceUnixEpoch = days - 24107;
    } else {
        // Serials from 61 on step back over the false day, so 60 and 61 both give 1900-03-01.
        // Serial 1 is 1900-01-01, 25567 days before 1970.
        if (days >= 61)
            --days;
        sinceUnixEpoch = days - 25568;
    }
    int year;
    unsigned month, day;
    // Serial 45000 steps back to 44999, which is day 19431 since 1970, or 2023-03-15. Under a date
    // and time format 45000.5 adds 12:00:00, while a whole serial shows the date alone.
    civilFromDays(sinceUnixEpoch, year, month, day);
    // A date format shows the day alone.
    if ((secondOfDay == 0 && ticks % perSecond == 0) || shows == CellShows::date)
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d%s", year, month, day,
                      hour, minute, second, fraction);
    return text;
}

}  // namespace flatdoc::ooxml
