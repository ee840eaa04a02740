/*
 * Reads a language's text file into a map and judges whether a text fits its place in a
 * translation file. readLanguageTexts checks the encoding of a whole line before splitting it, so
 * the keys and texts it stores are well-formed UTF-8. interfaceTextFault then judges one text
 * against its table entry and relies on accessKeyOf for the '&' rule. The functions share no
 * state, and faults come back as wording ready for a message.
 */
#include "viewer/locale/interfaceTexts.h"

#include "viewer/locale/UiStrings.h"
#include "viewer/locale/translationFile.h"

#include "platform/TextCase.h"
#include "platform/TextConversion.h"

#include <fstream>

namespace lumera::locale {

namespace {

// The result is a view into `text` and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // A blank text has no first character to cut from; substr would throw on npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool isWellFormedUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length. 0 marks bytes that cannot start a sequence:
        // continuation bytes, C0 and C1 (overlong), and F5 upward (past U+10FFFF).
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2
                                 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The shifted mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. E2 80 94 gives 2, then 0x80, then 0x2014.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The length indexes the table: E0 80 80 decodes to 0, below the 0x800 that three bytes
        // must reach, so it is overlong.
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

LanguageTextsResult readLanguageTexts(const std::string& path)
{
    LanguageTextsResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return result;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Binary mode leaves the carriage return of a CR LF line end in place.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (!isWellFormedUtf8(line)) {
            result.error = where + "not UTF-8";
            return result;
        }
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        // The first '=' splits the line; a later one stays in the text, where interfaceTextFault
        // rejects it.
        const auto equals = content.find('=');
        if (equals == std::string_view::npos) {
            result.error = where + "expected \"key = text\"";
            return result;
        }
        const std::string key(trimmed(content.substr(0, equals)));
        // The empty key is tested first, so it never enters the map. For a repeated key emplace
        // changes nothing and returns false.
        if (key.empty() || !result.texts.emplace(key, trimmed(content.substr(equals + 1))).second) {
            result.error = where + (key.empty() ? "no key" : "key " + key + " given twice");
            return result;
        }
    }
    return result;
}

std::optional<std::u16string> accessKeyOf(std::string_view text)
{
    std::optional<std::u16string> key;
    const std::u16string wide = platform::utf8ToWide(text);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] != u'&') {
            continue;
        }
        if (i + 1 < wide.size() && wide[i + 1] == u'&') {
            ++i;
            continue;
        }
        // A '&' at the very end reads as NUL, which counts as punctuation, so "Help&" has no key.
        const char16_t next = i + 1 < wide.size() ? wide[i + 1] : u'\0';
        const bool punctuation = next < 0x80 && !((next >= u'0' && next <= u'9') ||
                                                 (next >= u'a' && next <= u'z') ||
                                                 (next >= u'A' && next <= u'Z'));
        if (key || punctuation) {
            return std::nullopt;
        }
        // A character beyond U+FFFF takes two UTF-16 units, and both belong to the key.
        const std::size_t length = next >= 0xD800 && next < 0xDC00 && i + 2 < wide.size() ? 2 : 1;
        key = platform::toLowerCase(std::u16string_view(wide).substr(i + 1, length));
    }
    return key;
}

std::optional<std::string> interfaceTextFault(const InterfaceText& entry, std::string_view text)
{
    if (text.empty()) {
        return "is empty";
    }
    if (text.find_first_of(";=") != std::string_view::npos) {
        return "holds ';' or '=', which cut a translation file's fields";
    }
    for (char c : text) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
            return "holds a control character";
        }
    }
    if (entry.accessKeys != kNoAccessKey && !accessKeyOf(text)) {
        return "marks no access key, or more than one (one '&' before a letter or digit)";
    }
    const std::size_t limit = entry.destination == TextDestination::String ? kUiStringCharacters
                                                                           : kTranslatedTextUnits;
    // The limit counts UTF-16 units, not bytes: an accented letter of two bytes counts once, a
    // surrogate pair twice.
    if (platform::utf8ToWide(text).size() > limit) {
        return "is longer than " + std::to_string(limit) + " characters";
    }
    return std::nullopt;
}

}  // namespace lumera::locale
