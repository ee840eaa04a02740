#include "cellFormats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace flatdoc::ooxml {

namespace {

// Style indexes beyond this are not kept: a part that lists more is not a real one.
constexpr std::size_t kStyleLimit = 65536;

CellShows showsOfBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return CellShows::date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return CellShows::time;
    return CellShows::value;
}

int toInteger(std::string_view text)
{
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Days since 1970-01-01 to a civil date.
void civilFromDays(long long days, int& year, unsigned& month, unsigned& day)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long y = static_cast<long long>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<int>(y + (month <= 2));
}

}  // namespace

CellShows showsOfFormatCode(std::string_view code)
{
    bool date = false;
    bool time = false;
    for (std::size_t index = 0; index < code.size(); ++index) {
        char letter = code[index];
        if (letter == '"') {
            std::size_t close = code.find('"', index + 1);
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
                time = true;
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
        return CellShows::date;
    return time ? CellShows::time : CellShows::value;
}

void CellFormats::startElement(std::string_view name, const zip::XmlAttributes& attributes)
{
    if (name == "numFmt") {
        int id = toInteger(attributes.get("numFmtId"));
        if (id >= 0 && customFormats_.size() < kStyleLimit)
            customFormats_.emplace_back(id, showsOfFormatCode(attributes.get("formatCode")));
    } else if (name == "cellXfs") {
        inCellStyles_ = true;
    } else if (name == "xf" && inCellStyles_ && styles_.size() < kStyleLimit) {
        int id = toInteger(attributes.get("numFmtId"));
        CellShows shows = showsOfBuiltInFormat(id);
        for (const auto& [customId, customShows] : customFormats_)
            if (customId == id)
                shows = customShows;
        styles_.push_back(shows);
    }
}

void CellFormats::endElement(std::string_view name)
{
    if (name == "cellXfs")
        inCellStyles_ = false;
}

std::string serialAsIso8601(std::string_view value, CellShows shows, bool epoch1904)
{
    std::string terminated(value);
    char* end = nullptr;
    double serial = std::strtod(terminated.c_str(), &end);
    if (end == terminated.c_str() || *end != 0 || !std::isfinite(serial) || serial < 0 ||
        serial > 2958466)  // the last day a sheet can show, 9999-12-31
        return {};
    auto seconds = static_cast<long long>(std::llround(serial * 86400.0));
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    char text[40];
    int hour = static_cast<int>(secondOfDay / 3600);
    int minute = static_cast<int>(secondOfDay / 60 % 60);
    int second = static_cast<int>(secondOfDay % 60);
    if (shows == CellShows::time && days == 0) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        return text;
    }
    // The 1900 system counts a 29 February 1900 that never was: serial 60.
    long long sinceUnixEpoch;
    if (epoch1904) {
        sinceUnixEpoch = days - 24107;
    } else {
        if (days >= 61)
            --days;
        sinceUnixEpoch = days - 25568;
    }
    int year;
    unsigned month, day;
    civilFromDays(sinceUnixEpoch, year, month, day);
    if (secondOfDay == 0)
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", year, month, day, hour,
                      minute, second);
    return text;
}

}  // namespace flatdoc::ooxml
