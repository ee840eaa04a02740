#include "rtfKeywords.h"

#include <array>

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

bool rowApplies(const RtfKeyword& row, std::string_view word, bool hasParameter, bool inInfoGroup)
{
    if (row.action == Action::skipGroupInInfoGroup)
        return inInfoGroup;
    return row.word == word && (hasParameter || !row.needsParameter);
}

}  // namespace

const RtfKeyword* findRtfKeyword(std::string_view word, bool hasParameter, bool inInfoGroup)
{
    for (const RtfKeyword& row : kRtfKeywords)
        if (rowApplies(row, word, hasParameter, inInfoGroup))
            return &row;
    return nullptr;
}

}  // namespace flatdoc
