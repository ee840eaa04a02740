/*
 * Turns UTF-8 names and values into UTF-16 nodes on a document's property list, and formats a
 * count of seconds as a UTC date and time by integer arithmetic alone.
 */
#include "converter/document/utf8Property.h"

#include <cstdio>

#include "converter/document/charsetConversion.h"
#include "converter/document/utf8Text.h"

namespace flatdoc {

void appendUtf8Property(Document& document, std::string_view name, std::string_view value)
{
    if (value.empty() ||
        !isValidUtf8(reinterpret_cast<const unsigned char*>(value.data()), value.size()))
        return;
    auto node = std::make_unique<DocumentPropertyNode>();
    node->name = utf16FromUtf8(name.data(), static_cast<std::int32_t>(name.size()));
    node->nameLength = static_cast<std::int32_t>(node->name.size());
    node->value = utf16FromUtf8(value.data(), static_cast<std::int32_t>(value.size()));
    node->valueLength = static_cast<std::int32_t>(node->value.size());
    appendDocumentProperty(document, std::move(node));
}

std::string isoDateTimeText(std::int64_t secondsSince1970)
{
    std::int64_t days = secondsSince1970 / 86400;
    std::int64_t second = secondsSince1970 % 86400;
    // Division rounds towards zero, so a moment before 1970 needs a borrow: -1 becomes day -1,
    // second 86399, which is 1969-12-31 23:59:59.
    if (second < 0) {
        second += 86400;
        --days;
    }
    // Days to a civil date in the proleptic Gregorian calendar, by eras of 400 years.
    days += 719468;
    // The shift above counts days from 1 March of year 0, which puts the leap day last in a year.
    // Subtracting 146096 makes the division round down for negative days.
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them from there take 153 days. For 1970-01-01,
    // dayOfYear is 306, which gives shiftedMonth 10, day 1 and month 1; January and February then
    // add one to the year.
    std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(second / 3600),
                  static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
    return text;
}

}  // namespace flatdoc
