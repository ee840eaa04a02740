/*
 * Gathers chosen XML elements as document properties while a part is being parsed, then adds them
 * to the document in the order of the wanted list. The parser's callbacks fill one slot per listed
 * element, and addTo runs after parsing to trim the values, rewrite dates and convert the text to
 * UTF-16.
 */
#include "converter/zip/packageProperties.h"

#include <cstdio>
#include <cstring>

#include "converter/document/charsetConversion.h"

namespace flatdoc::zip {

namespace {

constexpr std::size_t kPropertyValueLimit = 4096;

// Reads up to `digits` digits at `position`; -1 when there are none.
int readNumber(std::string_view text, std::size_t& position, int digits)
{
    int value = 0;
    int count = 0;
    while (count < digits && position < text.size() && text[position] >= '0' &&
           text[position] <= '9') {
        value = value * 10 + (text[position++] - '0');
        ++count;
    }
    return count > 0 ? value : -1;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' ||
                             text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Values and flags run parallel to the wanted list by index. The list itself is only viewed, so it
// must outlive the collector.
PropertyCollector::PropertyCollector(std::span<const PropertyElement> wanted)
    : wanted_(wanted), values_(wanted.size()), found_(wanted.size(), false)
{
}

void PropertyCollector::startElement(std::string_view name, const XmlAttributes&)
{
    // Inside a collected element, child elements only raise the depth. Their text joins the value,
    // and a listed element nested there is not collected separately.
    if (collecting_ >= 0) {
        ++nesting_;
        return;
    }
    for (std::size_t index = 0; index < wanted_.size(); ++index) {
        if (wanted_[index].element == name && !found_[index]) {
            collecting_ = static_cast<int>(index);
            nesting_ = 0;
            return;
        }
    }
}

void PropertyCollector::endElement(std::string_view)
{
    if (collecting_ < 0)
        return;
    // For <a><b/></a> with "a" wanted, the start of "b" makes the depth 1, its end brings it back
    // to 0, and only the end of "a" then closes the value.
    if (nesting_-- > 0)
        return;
    // Set at the end tag even when the value is empty, so a later element of the same name is
    // ignored either way.
    found_[static_cast<std::size_t>(collecting_)] = true;
    collecting_ = -1;
}

void PropertyCollector::text(std::string_view characters)
{
    if (collecting_ < 0)
        return;
    std::string& value = values_[static_cast<std::size_t>(collecting_)];
    // Text may arrive in several pieces; they are joined until the value reaches its limit, and
    // the rest is dropped.
    if (value.size() < kPropertyValueLimit)
        value.append(characters.substr(0, kPropertyValueLimit - value.size()));
}

void PropertyCollector::addTo(Document& document) const
{
    for (std::size_t index = 0; index < wanted_.size(); ++index) {
        std::string_view value = trim(values_[index]);
        // An element still open when the input ended was never marked as found, so its partial
        // value is left out.
        if (!found_[index] || value.empty())
            continue;
        if (wanted_[index].isDate)
            addUtf8Property(document, wanted_[index].property, describeW3cDate(value));
        else
            addUtf8Property(document, wanted_[index].property, value);
    }
}

// Year, month and day are required: "2006-09" comes back unchanged, while "2006-09-16" gets a time
// of 0 h 0 min 0 sec. Whatever follows the seconds, such as a fraction or a zone, is ignored, and
// the time is not converted.
std::string describeW3cDate(std::string_view date)
{
    std::size_t position = 0;
    int year = readNumber(date, position, 4);
    int month = position < date.size() && date[position] == '-' ? (++position, readNumber(date, position, 2)) : -1;
    int day = position < date.size() && date[position] == '-' ? (++position, readNumber(date, position, 2)) : -1;
    if (year < 0 || month < 0 || day < 0)
        return std::string(date);
    int hour = 0, minute = 0, second = 0;
    if (position < date.size() && date[position] == 'T') {
        ++position;
        hour = readNumber(date, position, 2);
        if (position < date.size() && date[position] == ':')
            ++position;
        minute = readNumber(date, position, 2);
        if (position < date.size() && date[position] == ':')
            ++position;
        second = readNumber(date, position, 2);
        // Once a "T" is present, hour and minute must both follow, but seconds may be missing:
        // "T10:02" gives 0 sec, and "T10" leaves the whole date as it was.
        if (hour < 0 || minute < 0)
            return std::string(date);
        if (second < 0)
            second = 0;
    }
    char text[96];
    std::snprintf(text, sizeof text, "year %d month %d day %d %d h %d min %d sec", year, month, day,
                  hour, minute, second);
    return text;
}

void addUtf8Property(Document& document, const char* name, std::string_view value)
{
    auto node = std::make_unique<DocumentPropertyNode>();
    // The name must be NUL-terminated, whereas the value goes by its own length. The stored
    // lengths are taken after conversion, since UTF-8 and UTF-16 sizes differ.
    node->name = utf16FromUtf8(name, static_cast<std::int32_t>(std::strlen(name)));
    node->nameLength = static_cast<std::int32_t>(node->name.size());
    node->value = utf16FromUtf8(value.data(), static_cast<std::int32_t>(value.size()));
    node->valueLength = static_cast<std::int32_t>(node->value.size());
    appendDocumentProperty(document, std::move(node));
}

}  // namespace flatdoc::zip
