/*
 * Turns the lines of a translation file into calls on a TranslationTarget, and builds such lines
 * as text. applyTranslationLines reads piece by piece, drops lines that are too long and hands the
 * rest to parseTranslationLine, which cuts them at ';' and '=' and picks the values by position,
 * whatever the names before them say. Texts stay in the ANSI code page until widenedText converts
 * them for a target call.
 */
#include "viewer/locale/translationFile.h"

#include "platform/Files.h"
#include "viewer/locale/languageTable.h"

#include "platform/TextConversion.h"
#include "unicode/asciiCase.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumera::locale {

namespace {
constexpr std::string_view kCuts = ";=";
constexpr std::array<std::string_view, 17> kTranslatableStrings = {
    "115", "116", "117", "118", "119", "120", "121", "122", "123",
    "124", "125", "126", "127", "128", "129", "130", "131"};

// Runs of ';' and '=' cut as one, and cuts at the start give no empty field.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    // The fields are views into line and hold good only as long as its characters do.
    std::vector<std::string_view> fields;
    std::size_t at = line.find_first_not_of(kCuts);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kCuts, at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(kCuts, end);
    }
    return fields;
}

// Leading blanks skipped, digits up to the first other character; no digits give 0.
int decimalValueOf(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping after each digit keeps the product inside long long and the result inside int,
        // however many digits follow.
        value = std::min<long long>(value * 10 + (text[at] - '0'), 0x7FFFFFFF);
    }
    return static_cast<int>(value);
}

// A quoted text loses its first character and its last two (closing quote, line feed); an
// unquoted one stays as it is, line feed included.
std::string unquoted(std::string_view field)
{
    if (field.empty() || field.front() != '"') {
        return std::string(field);
    }
    if (field.size() < 3) {
        return {};
    }
    return std::string(field.substr(1, field.size() - 3));
}

std::u16string widenedText(std::string_view text)
{
    std::u16string wide = platform::ansiToWide(text);
    if (wide.size() > kTranslatedTextUnits) {
        wide.resize(kTranslatedTextUnits);
    }
    return wide;
}
}  // namespace

TranslationLine parseTranslationLine(std::string_view line)
{
    TranslationLine result;
    const std::vector<std::string_view> fields = fieldsOf(line);
    // A blank line stops the reading too: its line feed alone makes one field.
    if (fields.size() < 2) {
        result.effect = TranslationLine::Effect::Stop;
        return result;
    }
    // An empty value makes no field and shifts the later ones: Type=DIALOG;Property=;Text="Hi" has
    // five fields and is skipped.
    if (fields.size() < 6) {
        return result;
    }
    // Type=DIALOG;Property=12;Text="Hi" gives Type, DIALOG, Property, 12, Text and the quoted text
    // with its line feed, so the kind is at 1, the number at 3 and the text at 5.
    result.text = unquoted(fields[5]);
    if (fields[1] == kMenuItemKind) {
        result.effect = TranslationLine::Effect::MenuTitle;
        return result;
    }
    result.effect = TranslationLine::Effect::Control;
    result.number = decimalValueOf(fields[3]);
    if (unicode::equalAsciiIgnoringCase(fields[1], kStringTableKind)) {
        for (std::string_view number : kTranslatableStrings) {
            // Compared as text, not by value: 0115 sets control 115 but replaces no string.
            if (fields[3] == number) {
                result.stringNumber = result.number;
            }
        }
    }
    return result;
}

std::string translationLineOf(std::string_view kind, int number, std::string_view text)
{
    return "Type=" + std::string(kind) + ";Property=" + std::to_string(number) + ";Text=\"" +
           std::string(text) + "\"\n";
}

void applyTranslationLines(platform::TextFile& file, TranslationTarget& target)
{
    bool insideLongLine = false;
    while (std::optional<std::string> piece = file.readLine(kTranslationLineBytes + 1)) {
        const bool complete = !piece->empty() && piece->back() == '\n';
        // A full piece without a line feed begins a longer line. It is dropped with the pieces
        // after it, up to and including the one that ends in a line feed. A line of exactly 259
        // bytes with its line feed is complete and is applied.
        const bool cut = !complete && piece->size() == kTranslationLineBytes;
        if (insideLongLine || cut) {
            insideLongLine = !complete;
            continue;
        }
        const TranslationLine line = parseTranslationLine(*piece);
        switch (line.effect) {
        case TranslationLine::Effect::Stop:
            return;
        case TranslationLine::Effect::Skip:
            break;
        case TranslationLine::Effect::MenuTitle:
            target.setMenuTitle(widenedText(line.text));
            break;
        case TranslationLine::Effect::Control:
            target.setControlText(line.number, widenedText(line.text));
            if (line.stringNumber) {
                target.replaceString(*line.stringNumber, widenedText(line.text));
            }
            break;
        }
    }
}

}  // namespace lumera::locale
