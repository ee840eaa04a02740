/*
 * Gathers list definitions from the numbering part's elements, then counts paragraphs against them
 * to build their labels. The element handlers fill two maps, from list to abstract list and from
 * abstract list to its levels, with the current ids and level marking the place in the part.
 * nextLabel follows one map into the other, so the part has to be parsed before labels are asked
 * for. Calls must come once per numbered paragraph and in document order, because a call for a
 * defined list moves its counter on.
 */
#include "converter/ooxml/wordNumbering.h"

#include <charconv>

namespace flatdoc::ooxml {

namespace {

// More lists than any document has: a part that defines more is cut here.
constexpr std::size_t kListLimit = 10000;

int toInteger(std::string_view text, int fallback)
{
    // from_chars leaves the value alone when it finds no number or one too big for an int, so the
    // fallback stands.
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string roman(int value, bool upper)
{
    // Falling order with the subtractive pairs included makes a greedy pass enough: 1994 gives m,
    // cm, xc, iv.
    static constexpr std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    // Nothing is added once the text has 32 characters, which bounds the work for a huge value.
    for (const auto& [amount, digits] : kDigits)
        for (; value >= amount && text.size() < 32; value -= amount)
            text += digits;
    if (upper)
        for (char& letter : text)
            letter = static_cast<char>(letter - 'a' + 'A');
    return text;
}

}  // namespace

std::string formatListNumber(int value, std::string_view format)
{
    if (value < 1)
        value = 1;
    if (format == "lowerLetter" || format == "upperLetter") {
        // Letters repeat past z: 27 gives "aa" and 28 "bb". The repeat count wraps after eight, so
        // 209 is a single "a" again.
        char letter = static_cast<char>((format == "lowerLetter" ? 'a' : 'A') + (value - 1) % 26);
        return std::string(static_cast<std::size_t>((value - 1) / 26 % 8 + 1), letter);
    }
    if (format == "lowerRoman" || format == "upperRoman")
        return roman(value, format == "upperRoman");
    return std::to_string(value);
}

void WordNumbering::startElement(std::string_view name, const zip::XmlAttributes& attributes)
{
    if (name == "abstractNum") {
        // Stays set until the element ends; a lvl met while it is empty is ignored.
        currentAbstract_ = attributes.get("abstractNumId");
        if (abstracts_.size() < kListLimit)
            abstracts_[currentAbstract_].resize(kLevels);
    } else if (name == "lvl" && !currentAbstract_.empty()) {
        currentLevel_ = toInteger(attributes.get("ilvl"), -1);
    } else if (name == "num") {
        currentList_ = attributes.get("numId");
    } else if (name == "abstractNumId" && !currentList_.empty()) {
        if (lists_.size() < kListLimit)
            lists_[currentList_] = attributes.get("val");
    } else if (currentLevel_ >= 0 && currentLevel_ < kLevels && !currentAbstract_.empty()) {
        auto found = abstracts_.find(currentAbstract_);
        if (found == abstracts_.end())
            return;
        Level& level = found->second[static_cast<std::size_t>(currentLevel_)];
        if (name == "numFmt")
            level.format = attributes.get("val");
        else if (name == "lvlText")
            level.text = attributes.get("val");
        else if (name == "start")
            level.start = toInteger(attributes.get("val"), 1);
    }
}

void WordNumbering::endElement(std::string_view name)
{
    if (name == "abstractNum")
        currentAbstract_.clear();
    else if (name == "lvl")
        currentLevel_ = -1;
    else if (name == "num")
        currentList_.clear();
}

std::string WordNumbering::nextLabel(std::string_view numberingId, int level)
{
    if (level < 0 || level >= kLevels)
        return {};
    auto list = lists_.find(std::string(numberingId));
    if (list == lists_.end())
        return {};
    auto abstract = abstracts_.find(list->second);
    if (abstract == abstracts_.end())
        return {};
    const std::vector<Level>& levels = abstract->second;
    std::vector<int>& values = counters_[list->first].values;
    auto at = static_cast<std::size_t>(level);
    // Zero marks a level not begun, which takes its start value. Deeper levels return to zero
    // below, so they begin again under the new number.
    values[at] = values[at] == 0 ? levels[at].start : values[at] + 1;
    for (std::size_t deeper = at + 1; deeper < values.size(); ++deeper)
        values[deeper] = 0;

    const Level& shown = levels[at];
    if (shown.format == "bullet")
        return "•";
    if (shown.format == "none")
        return {};
    std::string label;
    const std::string& text = shown.text;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // "%1" to "%9" name levels 0 to 8. With "%1.%2." and decimal counters 2 and 1 the label is
        // "2.1.". A level still at zero shows its start value but is not counted by this.
        if (text[index] == '%' && index + 1 < text.size() && text[index + 1] >= '1' &&
            text[index + 1] <= '9') {
            auto referenced = static_cast<std::size_t>(text[index + 1] - '1');
            int value = values[referenced] == 0 ? levels[referenced].start : values[referenced];
            label += formatListNumber(value, levels[referenced].format);
            ++index;
        } else {
            label += text[index];
        }
    }
    return label;
}

}  // namespace flatdoc::ooxml
