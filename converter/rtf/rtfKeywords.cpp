#include "converter/rtf/rtfKeywords.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/document/coverageHint.h"

namespace flatdoc {

namespace {

using Action = RtfKeywordAction;

// Whole-word comparison, first row first. The information-group row sits between the date
// words and the words that stand for spacing, so inside the information group those words
// skip their group instead of producing text.
constexpr std::array kRtfKeywords{
    RtfKeyword{"par", Action::endParagraph, " ", false},
    RtfKeyword{"fonttbl", Action::fontTable, nullptr, false},
    RtfKeyword{"filetbl", Action::skipGroup, nullptr, false},
    RtfKeyword{"colortbl", Action::skipGroup, nullptr, false},
    // No `field` here: its instruction sits in an ignorable \*\fldinst destination, so what
    // remains of a field is its visible result (a hyperlink's text, a page number, a date).
    RtfKeyword{"stylesheet", Action::skipGroup, nullptr, false},
    // Pictures and embedded objects: their data is hexadecimal or binary, never text.
    RtfKeyword{"pict", Action::skipGroup, nullptr, false},
    RtfKeyword{"object", Action::skipGroup, nullptr, false},
    RtfKeyword{"objdata", Action::skipGroup, nullptr, false},
    RtfKeyword{"shppict", Action::skipGroup, nullptr, false},
    RtfKeyword{"u", Action::unicodeCharacter, nullptr, true},
    RtfKeyword{"uc", Action::fallbackCount, nullptr, true},
    RtfKeyword{"bin", Action::binaryData, nullptr, true},
    RtfKeyword{"info", Action::startInfoGroup, nullptr, false},
    RtfKeyword{"title", Action::textProperty, "title", false},
    RtfKeyword{"subject", Action::textProperty, "subject", false},
    RtfKeyword{"author", Action::textProperty, "author", false},
    RtfKeyword{"manager", Action::textProperty, "manager", false},
    RtfKeyword{"company", Action::textProperty, "company", false},
    RtfKeyword{"operator", Action::textProperty, "operator", false},
    RtfKeyword{"category", Action::textProperty, "category", false},
    RtfKeyword{"keywords", Action::textProperty, "keywords", false},
    RtfKeyword{"comment", Action::textProperty, "comment", false},
    RtfKeyword{"creatim", Action::dateProperty, "creation", false},
    RtfKeyword{"revtim", Action::dateProperty, "revision", false},
    RtfKeyword{"nofpages", Action::numberProperty, "number of pages", false},
    RtfKeyword{"nofwords", Action::nothing, nullptr, false},
    RtfKeyword{"yr", Action::appendNumber, "year %d ", false},
    RtfKeyword{"mo", Action::appendNumber, "month %d ", false},
    RtfKeyword{"dy", Action::appendNumber, "day %d ", false},
    RtfKeyword{"hr", Action::appendNumber, "%d h ", false},
    RtfKeyword{"min", Action::appendNumber, "%d min ", false},
    RtfKeyword{"sec", Action::appendNumber, "%d sec", false},
    RtfKeyword{"", Action::skipGroupInInfoGroup, nullptr, false},
    RtfKeyword{"f", Action::selectFont, nullptr, true},
    RtfKeyword{"plain", Action::plainFormatting, nullptr, false},
    RtfKeyword{"ansicpg", Action::documentCodePage, nullptr, true},
    RtfKeyword{"deff", Action::defaultFont, nullptr, true},
    RtfKeyword{"tab", Action::appendText, " ", false},
    // Manual line breaks, table cells and rows, page, section and column breaks separate
    // words just as a tab does; without the space, cells and broken lines run together.
    RtfKeyword{"line", Action::appendText, " ", false},
    RtfKeyword{"cell", Action::appendText, " ", false},
    RtfKeyword{"row", Action::appendText, " ", false},
    RtfKeyword{"page", Action::appendText, " ", false},
    RtfKeyword{"sect", Action::appendText, " ", false},
    RtfKeyword{"column", Action::appendText, " ", false},
    RtfKeyword{"emdash", Action::appendText, "-", false},
    RtfKeyword{"endash", Action::appendText, "-", false},
    RtfKeyword{"emspace", Action::appendText, " ", false},
    RtfKeyword{"enspace", Action::appendText, " ", false},
    RtfKeyword{"qmspace", Action::appendText, " ", false},
    RtfKeyword{"lquote", Action::appendText, "'", false},
    RtfKeyword{"rquote", Action::appendText, "'", false},
    RtfKeyword{"ldblquote", Action::appendText, "\"", false},
    RtfKeyword{"rdblquote", Action::appendText, "\"", false},
    // The footnote's own text follows as ordinary text.
    RtfKeyword{"footnote", Action::appendText, "*", false},
};

// The rows by word, in an open-addressing hash table built at compile time: the word's row, if
// it has one, is found with a hash and a comparison or two instead of a scan of every row.
constexpr std::size_t kSlotCount = 256;  // a power of two, well above the number of rows
constexpr std::int16_t kEmptySlot = -1;

// The same arithmetic on every letter: nothing in it for the fuzzer to follow.
FLATDOC_UNGUIDED constexpr std::size_t hashOf(std::string_view word)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char letter : word)
        hash = (hash ^ static_cast<unsigned char>(letter)) * 16777619u;
    return hash & (kSlotCount - 1);
}

constexpr std::size_t kInfoGroupRow = [] {
    for (std::size_t row = 0; row < kRtfKeywords.size(); ++row)
        if (kRtfKeywords[row].action == Action::skipGroupInInfoGroup)
            return row;
    throw "the table needs its information-group row";
}();

constexpr std::array<std::int16_t, kSlotCount> kSlots = [] {
    std::array<std::int16_t, kSlotCount> slots{};
    slots.fill(kEmptySlot);
    for (std::size_t row = 0; row < kRtfKeywords.size(); ++row) {
        std::string_view word = kRtfKeywords[row].word;
        if (word.empty())
            continue;
        std::size_t slot = hashOf(word);
        while (slots[slot] != kEmptySlot) {
            // Each word has one row, so that "the first row that applies" is the row of its word
            // or the information-group row, whichever comes first.
            if (kRtfKeywords[static_cast<std::size_t>(slots[slot])].word == word)
                throw "a word is listed twice";
            slot = (slot + 1) & (kSlotCount - 1);
        }
        slots[slot] = static_cast<std::int16_t>(row);
    }
    return slots;
}();

// The row listing `word`, or -1.
std::ptrdiff_t rowOf(std::string_view word)
{
    for (std::size_t slot = hashOf(word);; slot = (slot + 1) & (kSlotCount - 1)) {
        std::int16_t row = kSlots[slot];
        if (row == kEmptySlot || kRtfKeywords[static_cast<std::size_t>(row)].word == word)
            return row;
    }
}

}  // namespace

const RtfKeyword* findRtfKeyword(std::string_view word, bool hasParameter, bool inInfoGroup)
{
    std::ptrdiff_t row = rowOf(word);
    bool rowApplies = row >= 0 && (hasParameter || !kRtfKeywords[row].needsParameter);
    // The rows before the information-group row come first; the rows after it only outside
    // the information group.
    if (rowApplies && static_cast<std::size_t>(row) < kInfoGroupRow)
        return &kRtfKeywords[row];
    if (inInfoGroup)
        return &kRtfKeywords[kInfoGroupRow];
    return rowApplies ? &kRtfKeywords[row] : nullptr;
}

}  // namespace flatdoc
