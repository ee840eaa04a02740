/*
 * Turns the links written in one part into plain part names that can be looked up in the archive,
 * and derives where a part's own links are kept. A target is stripped of its fragment, joined to
 * the folder of its source, unescaped, and then rebuilt segment by segment without a leading
 * slash.
 */
#include "converter/zip/packagePaths.h"

#include <vector>

namespace flatdoc::zip {

namespace {

bool hasScheme(std::string_view target)
{
    std::size_t colon = target.find(':');
    return colon != std::string_view::npos && target.find('/') > colon;
}

// Decodes %XX escapes, as a link's target may hold them.
std::string unescape(std::string_view text)
{
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        auto hex = [](char digit) -> int {
            if (digit >= '0' && digit <= '9')
                return digit - '0';
            if (digit >= 'a' && digit <= 'f')
                return digit - 'a' + 10;
            if (digit >= 'A' && digit <= 'F')
                return digit - 'A' + 10;
            return -1;
        };
        // An incomplete or invalid escape is copied as it stands, so "50%" stays "50%".
        if (text[index] == '%' && index + 2 < text.size() && hex(text[index + 1]) >= 0 &&
            hex(text[index + 2]) >= 0) {
            result.push_back(static_cast<char>(hex(text[index + 1]) * 16 + hex(text[index + 2])));
            index += 2;
        } else {
            result.push_back(text[index]);
        }
    }
    return result;
}

}  // namespace

std::string resolvePartName(std::string_view source, std::string_view target)
{
    if (hasScheme(target))
        return {};
    // This comes before unescaping, so an escaped "%23" remains part of the name and does not
    // start a fragment.
    std::size_t fragment = target.find_first_of("#?");
    if (fragment != std::string_view::npos)
        target = target.substr(0, fragment);
    std::string joined;
    if (!target.empty() && target.front() == '/') {
        joined = std::string(target);
    } else {
        std::size_t slash = source.rfind('/');
        joined = std::string(slash == std::string_view::npos ? "" : source.substr(0, slash + 1));
        joined.append(target);
    }
    joined = unescape(joined);

    // The segments are views into joined, which must not change until the name is built.
    std::vector<std::string_view> segments;
    std::string_view rest = joined;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            // From "word/document.xml", "../../a.xml" finds nothing left to remove at the second
            // step and gives "a.xml".
            if (!segments.empty())
                segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string name;
    for (std::string_view segment : segments) {
        if (!name.empty())
            name.push_back('/');
        name.append(segment);
    }
    return name;
}

// A part at the root has no folder, so "a.xml" gives "_rels/a.xml.rels", and an empty name gives
// "_rels/.rels", the package's own relationships.
std::string relationshipsPartOf(std::string_view part)
{
    std::size_t slash = part.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    std::string name(folder);
    name.append("_rels/");
    name.append(file);
    name.append(".rels");
    return name;
}

}  // namespace flatdoc::zip
