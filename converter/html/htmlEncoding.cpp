#include "htmlEncoding.h"

#include <memory>
#include <unicode/ucnv.h>

#include "../document/utf8Text.h"
#include "htmlScanner.h"

namespace flatdoc::html {

namespace {

bool isSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// The value after "charset" at `position` (past "=", spaces and a quote), or empty.
std::string charsetValueAt(std::string_view text, std::size_t position)
{
    while (position < text.size() && isSpace(text[position]))
        ++position;
    if (position >= text.size() || text[position] != '=')
        return {};
    ++position;
    while (position < text.size() && isSpace(text[position]))
        ++position;
    if (position < text.size() && (text[position] == '"' || text[position] == '\''))
        ++position;
    std::string value;
    while (position < text.size() && value.size() < 40) {
        char byte = text[position++];
        if (isSpace(byte) || byte == '"' || byte == '\'' || byte == ';' || byte == '>' ||
            byte == '/')
            break;
        value.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte));
    }
    return value;
}

// What a label names as browsers read it: Latin-1 and ASCII labels mean Windows-1252, and a
// UTF-16 label in a page that could be read as ASCII means UTF-8.
std::string browserEncodingOf(const std::string& label)
{
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" ||
        label == "iso8859-1" || label == "l1" || label == "x-user-defined")
        return "windows-1252";
    if (label.rfind("utf-16", 0) == 0)
        return "utf-8";
    return label;
}

// Converts with the named converter; false when the library does not know the name.
bool convertWith(const char* name, std::string_view bytes, std::string& utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* source = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        ucnv_close(source);
        return false;
    }
    UConverter* target = ucnv_open("UTF-8", &status);
    utf8.assign(bytes.size() * 3 + 4, '\0');
    char* out = utf8.data();
    const char* in = bytes.data();
    // Bytes the encoding does not map become U+FFFD, as in browsers.
    ucnv_convertEx(target, source, &out, utf8.data() + utf8.size(), &in, in + bytes.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    utf8.resize(U_SUCCESS(status) ? static_cast<std::size_t>(out - utf8.data()) : 0);
    ucnv_close(target);
    ucnv_close(source);
    return U_SUCCESS(status);
}

// Where the page's body begins (its end when there is no "<body"): a later <meta> is looked for
// only in the head before it.
std::size_t headLength(std::string_view page)
{
    for (std::size_t at = 0; (at = page.find('<', at)) != std::string_view::npos; ++at)
        if (matchesAt(page, at, "<body"))
            return at;
    return page.size();
}

}  // namespace

std::string findMetaCharset(std::string_view page, std::size_t limit)
{
    std::string_view text = page.substr(0, std::min(limit, page.size()));
    for (std::size_t meta = 0; (meta = text.find('<', meta)) != std::string_view::npos; ++meta) {
        if (!matchesAt(text, meta, "<meta") || meta + 5 >= text.size() ||
            !(isSpace(text[meta + 5]) || text[meta + 5] == '/'))
            continue;
        std::size_t end = text.find('>', meta);
        std::string_view tag = text.substr(meta, end == std::string_view::npos ? text.npos
                                                                                : end - meta);
        for (std::size_t at = 0; at + 7 <= tag.size(); ++at)
            if (matchesAt(tag, at, "charset"))
                if (std::string value = charsetValueAt(tag, at + 7); !value.empty())
                    return value;
    }
    return {};
}

std::optional<std::string> decodeHtmlPage(std::string_view& page)
{
    std::string utf8;
    std::string encoding;
    if (page.size() >= 3 && page.substr(0, 3) == "\xEF\xBB\xBF") {
        page.remove_prefix(3);
        encoding = "utf-8";  // whatever a <meta> says
    } else if (page.size() >= 2 && page.substr(0, 2) == "\xFF\xFE" &&
               convertWith("UTF-16LE", page.substr(2), utf8)) {
        return utf8;
    } else if (page.size() >= 2 && page.substr(0, 2) == "\xFE\xFF" &&
               convertWith("UTF-16BE", page.substr(2), utf8)) {
        return utf8;
    } else {
        std::string label = findMetaCharset(page, kMetaPrescanLength);
        if (label.empty())
            label = findMetaCharset(page, headLength(page));
        if (!label.empty())
            encoding = browserEncodingOf(label);
    }
    if (!encoding.empty() && encoding != "utf-8" && convertWith(encoding.c_str(), page, utf8))
        return utf8;
    const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
    if (isValidUtf8(bytes, page.size()))
        return std::nullopt;
    // Declared UTF-8 but broken: the broken bytes become U+FFFD, as in browsers.
    if (encoding == "utf-8" && convertWith("UTF-8", page, utf8))
        return utf8;
    if (convertWith("windows-1252", page, utf8))
        return utf8;
    return std::nullopt;
}

}  // namespace flatdoc::html
