#include "converter/html/htmlReferences.h"

#include <algorithm>
#include <array>

#include "converter/document/codePageDecoder.h"
#include "converter/document/utf8Text.h"

namespace flatdoc::html {

namespace {

struct HtmlEntity {
    std::string_view name;        // after the "&", with its ";" where the standard wants one
    std::string_view characters;  // UTF-8
};

constexpr HtmlEntity kEntities[] = {
#include "converter/html/htmlEntityTable.inc"
};

// The longest name in the table, its ";" included.
constexpr std::size_t kLongestName = [] {
    std::size_t longest = 0;
    for (const HtmlEntity& entity : kEntities)
        longest = std::max(longest, entity.name.size());
    return longest;
}();
// The name's letters and the byte after them, which may be its ";".
static_assert(kLongestName + 1 <= kReferenceReach);

// The rows whose names begin with each ASCII letter: the search looks among those alone.
struct LetterRange {
    const HtmlEntity* begin;
    const HtmlEntity* end;
};

const std::array<LetterRange, 128>& rangesByFirstLetter()
{
    static const std::array<LetterRange, 128> ranges = [] {
        std::array<LetterRange, 128> table{};
        for (const HtmlEntity& entity : kEntities) {
            LetterRange& range = table[static_cast<unsigned char>(entity.name[0]) & 0x7F];
            if (!range.begin)
                range.begin = &entity;
            range.end = &entity + 1;
        }
        return table;
    }();
    return ranges;
}

const HtmlEntity* findEntity(std::string_view name)
{
    const LetterRange& range = rangesByFirstLetter()[static_cast<unsigned char>(name[0]) & 0x7F];
    if (!range.begin)
        return nullptr;
    const HtmlEntity* end = range.end;
    const HtmlEntity* found = std::lower_bound(
        range.begin, end, name,
        [](const HtmlEntity& entity, std::string_view wanted) { return entity.name < wanted; });
    return found != end && found->name == name ? found : nullptr;
}

bool isAlphanumeric(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9');
}

int digitValue(char byte, int base)
{
    int value = -1;
    if (byte >= '0' && byte <= '9')
        value = byte - '0';
    else if (byte >= 'a' && byte <= 'f')
        value = byte - 'a' + 10;
    else if (byte >= 'A' && byte <= 'F')
        value = byte - 'A' + 10;
    return value < base ? value : -1;
}

// "&#233;", "&#xE9;": the semicolon may be left out. As in browsers, 0, surrogates and values
// past U+10FFFF give U+FFFD, and 0x80 to 0x9F the Windows-1252 character of that byte.
std::size_t decodeNumericReference(std::string_view text, std::size_t position, std::string& out)
{
    std::size_t at = position + 2;
    int base = 10;
    if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
        base = 16;
        ++at;
    }
    std::size_t digitsStart = at;
    std::size_t limit = position + kReferenceReach + 1;
    std::size_t reach = std::min(text.size(), limit);
    char32_t value = 0;
    for (; at < reach && digitValue(text[at], base) >= 0; ++at)
        value = std::min<char32_t>(value * base + digitValue(text[at], base), 0x110000);
    if (at == digitsStart || at == limit)
        return 0;
    if (at < reach && text[at] == ';')
        ++at;
    if (value >= 0x80 && value <= 0x9F && windows1252Table()[value] > 0x9F)
        value = windows1252Table()[value];
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        value = kReplacementCharacter;
    char bytes[kMostUtf8Bytes];
    out.append(bytes, encodeUtf8(value, bytes));
    return at - position;
}

}  // namespace

std::size_t decodeCharacterReference(std::string_view text, std::size_t position,
                                     std::string& out)
{
    if (position + 1 >= text.size())
        return 0;
    if (text[position + 1] == '#')
        return decodeNumericReference(text, position, out);
    std::size_t end = position + 1;
    while (end < text.size() && end - position <= kLongestName && isAlphanumeric(text[end]))
        ++end;
    std::string_view letters = text.substr(position + 1, end - position - 1);
    if (letters.empty())
        return 0;
    if (end < text.size() && text[end] == ';') {
        // The name with its semicolon, as it stands in the text.
        std::string_view name = text.substr(position + 1, letters.size() + 1);
        if (const HtmlEntity* entity = findEntity(name)) {
            out.append(entity->characters);
            return name.size() + 1;
        }
    }
    // The legacy names stand without their semicolon too: the longest that begins here.
    for (std::size_t length = letters.size(); length > 0; --length) {
        if (const HtmlEntity* entity = findEntity(letters.substr(0, length))) {
            out.append(entity->characters);
            return length + 1;
        }
    }
    return 0;
}

}  // namespace flatdoc::html
