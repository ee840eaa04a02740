/*
 * Writes registry keys and values as lines of text, reads them back, and compares names without
 * regard to case. A key is a bracketed line, and the name=data lines after it belong to it.
 * Escaping keeps line breaks and the separators out of names, so the parser can split a line first
 * and unescape the pieces afterwards. Parsing is all or nothing: one malformed line rejects the
 * whole text.
 */
#include "platform/posix/registryFile.h"

#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "platform/TextConversion.h"

namespace lumera::platform::registry {
namespace {

constexpr char kHeader[] = "# device registry";
// Stands for the empty name. A value really named "@" is written as %40, so the two stay distinct.
constexpr char kDefaultValueMarker[] = "@";

// In names, '#' is escaped too: a value line that began with it would read as a comment.
bool needsEscape(char c, bool inName)
{
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '%' ||
           (inName && (c == '=' || c == '[' || c == ']' || c == '@' || c == '#'));
}

// The name a=b becomes a%3Db, while the same text as data stays as it is, because the parser
// splits at the first '=' only.
std::string escaped(std::u16string_view text, bool inName)
{
    std::string out;
    for (char c : wideToUtf8(text)) {
        if (needsEscape(c, inName)) {
            // Room for '%', two digits and the terminating zero.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::u16string> unescaped(std::string_view text)
{
    std::string bytes;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            bytes.push_back(text[index]);
            continue;
        }
        // Both digits must be present: "%4" has size 2 and fails at index 0, while "%41" passes
        // and gives 4 * 16 + 1 = 65, the letter A.
        if (index + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigit(text[index + 1]);
        const int low = hexDigit(text[index + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    // Decoded only once all bytes are gathered, since one character may span several escapes, as
    // in %C3%A9.
    return utf8ToWide(bytes);
}

}  // namespace

// Uses full case folding, so names of different lengths can be equal: "ß" matches "ss". An ICU
// error counts as unequal.
bool namesEqual(std::u16string_view left, std::u16string_view right)
{
    UErrorCode status = U_ZERO_ERROR;
    return u_strCaseCompare(reinterpret_cast<const UChar*>(left.data()), static_cast<int32_t>(left.size()),
                            reinterpret_cast<const UChar*>(right.data()), static_cast<int32_t>(right.size()),
                            U_FOLD_CASE_DEFAULT, &status) == 0 &&
           U_SUCCESS(status);
}

std::string formatContent(const Content& content)
{
    std::string text = std::string(kHeader) + "\n";
    for (const Key& key : content.keys) {
        text += "[" + escaped(key.path, true) + "]\n";
        for (const Value& value : key.values) {
            text += value.name.empty() ? std::string(kDefaultValueMarker) : escaped(value.name, true);
            text += "=" + escaped(value.data, false) + "\n";
        }
    }
    return text;
}

std::optional<Content> parseContent(std::string_view text)
{
    Content content;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline; start then passes the end of the text and the loop
        // stops.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Also rejects a lone "[", so the line has at least two characters and size() - 2
            // below cannot wrap around.
            if (line.back() != ']') {
                return std::nullopt;
            }
            auto path = unescaped(line.substr(1, line.size() - 2));
            if (!path) {
                return std::nullopt;
            }
            content.keys.push_back(Key{std::move(*path), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        // A value before the first key has no owner, and back() on the empty list would be
        // undefined.
        if (equals == std::string_view::npos || content.keys.empty()) {
            return std::nullopt;
        }
        const std::string_view rawName = line.substr(0, equals);
        // The marker is compared before unescaping, so %40 is still read as a value named "@".
        auto name = rawName == kDefaultValueMarker ? std::optional<std::u16string>(std::u16string()) : unescaped(rawName);
        auto data = unescaped(line.substr(equals + 1));
        if (!name || !data) {
            return std::nullopt;
        }
        content.keys.back().values.push_back(Value{std::move(*name), std::move(*data)});
    }
    return content;
}

}  // namespace lumera::platform::registry
