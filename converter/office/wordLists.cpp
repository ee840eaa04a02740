/*
 * Works out the number or bullet text that stands before a paragraph of a Word list. Reading goes
 * once through the lists with their levels, the overrides and the pages of paragraph properties,
 * and leaves lists by identifier, a list identifier for each override, and sorted runs of the
 * paragraphs in lists. Numbering then goes from a paragraph's end to its run, override, list and
 * level, and builds the text from that level's pattern. Counters live on between calls, so
 * paragraphs have to be asked for in text order and once each. A paragraph that cannot be followed
 * to a list gets an empty text.
 */
#include "converter/office/wordLists.h"

#include <algorithm>

#include "converter/office/littleEndian.h"

namespace flatdoc::word {

namespace {

// Pairs of the File Information Block: the paragraphs' property pages, the lists and their
// overrides, all in the table stream.
constexpr std::size_t kParagraphPagesPair = 0x9A + 8 * 13;
constexpr std::size_t kListsPair = 0x9A + 8 * 73;
constexpr std::size_t kOverridesPair = 0x9A + 8 * 74;
// The pairs are numbered from 0 and number 74 is the last one used here, so the block must hold at
// least 75.
constexpr std::uint16_t kPairsWithLists = 75;
constexpr std::size_t kFibPairCount = 0x98;

constexpr std::size_t kPageSize = 512;
constexpr std::size_t kPageEntrySize = 13;  // a property offset and its height
constexpr std::size_t kListSize = 28;
constexpr std::size_t kLevelFixedSize = 28;
// A level's fixed part, its two property lists and a number text far longer than Word writes.
constexpr std::int64_t kMostLevelSize = 28 + 2 * 255 + 2 + 2 * 256;
constexpr std::size_t kOverrideSize = 16;
constexpr std::uint8_t kSimpleList = 0x01;
constexpr std::uint8_t kLegalLevel = 0x04;

// Paragraph properties that place a paragraph in a list.
constexpr std::uint16_t kLevelProperty = 0x260A;
constexpr std::uint16_t kListProperty = 0x460B;

// Number formats.
constexpr std::uint8_t kArabic = 0;
constexpr std::uint8_t kUpperRoman = 1;
constexpr std::uint8_t kLowerRoman = 2;
constexpr std::uint8_t kUpperLetter = 3;
constexpr std::uint8_t kLowerLetter = 4;
constexpr std::uint8_t kOrdinal = 5;
constexpr std::uint8_t kLeadingZero = 22;
constexpr std::uint8_t kBullet = 23;
constexpr std::uint8_t kNoNumber = 255;

// Word's number texts hold a few characters; longer ones are cut.
constexpr std::size_t kMostNumberUnits = 24;

constexpr std::uint8_t kFollowedByTab = 0;
constexpr std::uint8_t kFollowedBySpace = 1;

// Reads `length` bytes at `offset` of the table stream, fewer past its end; nothing for a
// length that no file of this size can hold.
std::vector<std::uint8_t> readTable(ByteStream& file, const WordTextMap& table,
                                    std::uint32_t offset, std::uint32_t length)
{
    if (length == 0 || length > file.size())
        return {};
    std::vector<std::uint8_t> bytes(length);
    // Shrinks to what was really read, so callers check sizes against bytes that exist.
    bytes.resize(table.read(file, offset, bytes.data(), bytes.size()));
    return bytes;
}

// The size of a property's operand, from the kind in its code's top three bits; the operand
// of a variable-sized one begins with its size.
std::size_t operandSize(std::uint16_t property, std::span<const std::uint8_t> bytes,
                        std::size_t at)
{
    // The level property 0x260A gives kind 1 and a one-byte operand, the list property 0x460B kind
    // 2 and two bytes. Only kind 6 reaches the default.
    switch (property >> 13) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 4;
    case 7:
        return 3;
    default:
        if (property == 0xD608)  // a table's definition: a 16-bit size, one more than follows
            return 2 + std::max<std::size_t>(readUint16(bytes, at), 1) - 1;
        // A size byte past the end counts as 0; the result is still at least 1, so a walk over
        // properties moves on.
        return 1 + (at < bytes.size() ? bytes[at] : 0);
    }
}

std::string toLetters(std::int32_t number, char first)
{
    if (number <= 0)
        return std::to_string(number);
    // Word repeats the letter: a, b, ..., z, aa, bb, ...
    std::size_t times = static_cast<std::size_t>((number - 1) / 26 + 1);
    // For 28, times is 27 / 26 + 1 = 2 and the letter is first + 1, which gives "bb". The cap of
    // 64 keeps a huge number from building a huge string.
    return std::string(std::min<std::size_t>(times, 64), static_cast<char>(first + (number - 1) % 26));
}

std::string toRoman(std::int32_t number, bool upper)
{
    if (number <= 0 || number >= 4000)
        return std::to_string(number);
    // Values fall and the subtractive pairs stand among them, so taking the largest that fits is
    // enough: 1994 gives m, cm, xc, iv.
    static constexpr std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    std::string roman;
    for (const auto& [value, digits] : kDigits)
        for (; number >= value; number -= value)
            roman += digits;
    if (upper)
        std::transform(roman.begin(), roman.end(), roman.begin(),
                       [](char letter) { return static_cast<char>(letter - 'a' + 'A'); });
    return roman;
}

std::string ordinal(std::int32_t number)
{
    std::int32_t lastTwo = number % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 112 gives "112th", but 122 gives "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (number % 10 == 1)
            suffix = "st";
        else if (number % 10 == 2)
            suffix = "nd";
        else if (number % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(number) + suffix;
}

}  // namespace

// Damage to the lists or their levels gives an empty numbering, while a damaged page of paragraph
// properties only loses its own paragraphs.
WordListNumbering WordListNumbering::read(ByteStream& file, const WordTextMap& wordStream,
                                          const WordTextMap& table,
                                          std::span<const std::uint8_t> fib)
{
    WordListNumbering numbering;
    if (readUint16(fib, kFibPairCount) < kPairsWithLists)
        return numbering;

    // The lists: their headers, then the levels of each in the same order.
    std::vector<std::uint8_t> lists =
        readTable(file, table, readUint32(fib, kListsPair),
                  readUint32(fib, kListsPair + 4));
    if (lists.size() < 2)
        return numbering;
    std::int16_t listCount = static_cast<std::int16_t>(readUint16(lists, 0));
    // The count is tested as a signed number before the cast, which would turn a negative one into
    // a huge size. Two lists need 2 + 2 * 28 = 58 bytes.
    if (listCount <= 0 || 2 + kListSize * static_cast<std::size_t>(listCount) > lists.size())
        return numbering;
    // The levels follow the lists' table, outside its length: read as far as the stream goes.
    std::uint32_t levelsOffset = readUint32(fib, kListsPair) + static_cast<std::uint32_t>(lists.size());
    std::int64_t mostLevelBytes = std::int64_t{listCount} * 9 * kMostLevelSize;
    // The length is held to the file's size because readTable gives nothing at all for a longer
    // one.
    std::vector<std::uint8_t> levels = readTable(
        file, table, levelsOffset,
        static_cast<std::uint32_t>(std::min<std::int64_t>(file.size(), mostLevelBytes)));
    // Runs on through the levels of all lists without a reset: levels vary in size, so each is
    // found only by walking over those before it.
    std::size_t at = 0;
    for (std::int16_t index = 0; index < listCount; ++index) {
        std::size_t header = 2 + kListSize * static_cast<std::size_t>(index);
        std::int32_t identifier = readInt32(lists, header);
        bool simple = lists[header + 26] & kSimpleList;
        List list;
        for (int level = 0; level < (simple ? 1 : 9); ++level) {
            // A level cut short leaves no way to find the next ones, so the lists read so far are
            // given up too.
            if (at + kLevelFixedSize > levels.size())
                return WordListNumbering{};
            Level parsed;
            parsed.start = readInt32(levels, at);
            parsed.format = levels[at + 4];
            parsed.legal = levels[at + 5] & kLegalLevel;
            parsed.follower = levels[at + 15];
            // Sizes of the two property lists, which are passed over. With 10 and 6, the text's
            // unit count stands 28 + 16 = 44 bytes after the level's start and the text at 46.
            std::size_t properties = levels[at + 24] + levels[at + 25];
            at += kLevelFixedSize + properties;
            std::size_t units = readUint16(levels, at);
            at += 2;
            if (at + 2 * units > levels.size())
                return WordListNumbering{};
            for (std::size_t unit = 0; unit < units; ++unit)
                parsed.text.push_back(static_cast<char16_t>(readUint16(levels, at + 2 * unit)));
            at += 2 * units;
            list.levels.push_back(std::move(parsed));
        }
        numbering.lists_[identifier] = std::move(list);
    }

    std::vector<std::uint8_t> overrides =
        readTable(file, table, readUint32(fib, kOverridesPair),
                  readUint32(fib, kOverridesPair + 4));
    std::uint32_t overrideCount = readUint32(overrides, 0);
    // Stops at the stated count or at the last whole entry, whichever comes first. An entry's
    // first four bytes name its list, and its place matters: paragraphs refer to it counting from
    // 1.
    for (std::uint32_t index = 0;
         index < overrideCount && 4 + kOverrideSize * (index + 1) <= overrides.size(); ++index)
        numbering.overrideLists_.push_back(readInt32(overrides, 4 + kOverrideSize * index));

    // The pages of paragraph properties, each listing the paragraphs whose marks it covers.
    std::vector<std::uint8_t> pages =
        readTable(file, table, readUint32(fib, kParagraphPagesPair),
                  readUint32(fib, kParagraphPagesPair + 4));
    // One more offset than pages, then the page numbers, four bytes each: 28 bytes make 3 pages,
    // whose numbers begin at byte 16. Under four bytes the subtraction would wrap.
    std::size_t pageCount = pages.size() < 4 ? 0 : (pages.size() - 4) / 8;
    std::array<std::uint8_t, kPageSize> page{};
    for (std::size_t index = 0; index < pageCount; ++index) {
        std::uint32_t number = readUint32(pages, 4 * (pageCount + 1) + 4 * index) & 0x3FFFFF;
        if (wordStream.read(file, static_cast<std::int64_t>(number) * kPageSize, page.data(),
                            page.size()) != page.size())
            continue;
        std::span<const std::uint8_t> bytes(page);
        std::size_t runs = page[kPageSize - 1];
        // The offsets and entries must end before the last byte, which holds the run count: 29
        // runs take 120 + 377 = 497 bytes and fit, 30 take 514 and do not.
        if (4 * (runs + 1) + kPageEntrySize * runs > kPageSize - 1)
            continue;
        for (std::size_t run = 0; run < runs; ++run) {
            ParagraphRun paragraph;
            paragraph.start = readUint32(bytes, 4 * run);
            paragraph.end = readUint32(bytes, 4 * (run + 1));
            // Stored in two-byte steps; 0 means the run has no properties here. The bound below
            // keeps the byte after the offset inside the page too.
            std::size_t offset = 2 * std::size_t{page[4 * (runs + 1) + kPageEntrySize * run]};
            if (offset == 0 || offset >= kPageSize - 1)
                continue;
            std::size_t length = 2 * std::size_t{page[offset]};
            std::size_t properties = offset + 1;
            // A length byte of 5 means 2 * 5 - 1 = 9 bytes right after it; a 0 followed by 5 means
            // 10 bytes after both.
            if (length == 0) {
                length = 2 * std::size_t{page[offset + 1]};
                properties = offset + 2;
            } else {
                length -= 1;
            }
            std::size_t end = std::min(properties + length, kPageSize - 1);
            // The first two bytes are no property and are passed over. If a property comes twice,
            // the later one holds.
            for (std::size_t cursor = properties + 2; cursor + 2 <= end;) {
                std::uint16_t property = readUint16(bytes, cursor);
                cursor += 2;
                if (property == kLevelProperty)
                    paragraph.level = page[cursor];
                else if (property == kListProperty)
                    paragraph.listOverride = static_cast<std::int16_t>(readUint16(bytes, cursor));
                cursor += operandSize(property, bytes, cursor);
            }
            if (paragraph.listOverride > 0)
                numbering.runs_.push_back(paragraph);
        }
    }
    // numberParagraph searches the runs by halves, which needs them ordered by start.
    std::sort(numbering.runs_.begin(), numbering.runs_.end(),
              [](const ParagraphRun& a, const ParagraphRun& b) { return a.start < b.start; });
    return numbering;
}

// Bullets and formats not listed here come out as plain decimal digits.
std::u16string WordListNumbering::formatNumber(const Level& level, std::int32_t number) const
{
    std::string text;
    switch (level.format) {
    case kUpperRoman: text = toRoman(number, true); break;
    case kLowerRoman: text = toRoman(number, false); break;
    case kUpperLetter: text = toLetters(number, 'A'); break;
    case kLowerLetter: text = toLetters(number, 'a'); break;
    case kOrdinal: text = ordinal(number); break;
    case kLeadingZero: text = (number >= 0 && number < 10 ? "0" : "") + std::to_string(number); break;
    case kNoNumber: break;
    default: text = std::to_string(number); break;
    }
    return std::u16string(text.begin(), text.end());
}

// Each successful lookup advances the list's counter, so a second call for the same paragraph
// would give the next number.
std::u16string WordListNumbering::numberParagraph(std::int64_t markEnd)
{
    // Finds the last run that starts at or before the paragraph mark itself. For a run from 100 to
    // 140 and markEnd 140 it looks for 139; looking for 140 would find the run that begins there.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), markEnd - 1,
                                  [](std::int64_t offset, const ParagraphRun& run) {
                                      return offset < run.start;
                                  });
    if (after == runs_.begin())
        return {};
    const ParagraphRun& run = *(after - 1);
    if (markEnd != run.end ||
        run.listOverride > static_cast<std::int32_t>(overrideLists_.size()))
        return {};
    auto list = lists_.find(overrideLists_[static_cast<std::size_t>(run.listOverride - 1)]);
    if (list == lists_.end())
        return {};
    const std::vector<Level>& levels = list->second.levels;
    // A level deeper than the list has falls to its last one, so a simple list always uses level 0
    // and the index stays within the nine counters.
    std::size_t levelIndex = std::min<std::size_t>(run.level, levels.size() - 1);
    // Kept by list, not by override, so paragraphs whose overrides name the same list share one
    // count. A counter of 0 means the level has not begun.
    std::array<std::int32_t, 9>& counters = counters_[list->first];
    // The paragraph counts at its level; the levels below begin anew after it.
    counters[levelIndex] = counters[levelIndex] == 0 ? std::max(levels[levelIndex].start, 1)
                                                     : counters[levelIndex] + 1;
    for (std::size_t deeper = levelIndex + 1; deeper < counters.size(); ++deeper)
        counters[deeper] = 0;

    const Level& level = levels[levelIndex];
    std::u16string text;
    for (char16_t unit : level.text) {
        // Units below 9 stand for the number of that level: the units 0, ".", 1 with counters 2
        // and 3 give "2.3". A level not yet begun shows its start value, and its counter stays 0.
        if (unit < 9) {
            std::size_t of = std::min<std::size_t>(unit, levels.size() - 1);
            std::int32_t number = counters[of] == 0 ? std::max(levels[of].start, 1) : counters[of];
            // A copy, since the legal style below shows every number in decimal without changing
            // the stored level: "II.3" becomes "2.3".
            Level shown = levels[of];
            if (level.legal)
                shown.format = kArabic;
            text += formatNumber(shown, number);
        } else if (level.format == kBullet && unit >= 0xF000 && unit <= 0xF0FF) {
            text += u'\u2022';  // a symbol font's bullet
        } else {
            text += unit;
        }
    }
    if (text.empty())
        return {};
    // Cut before the space is added, so a long text still keeps its gap and may reach 25 units.
    text.resize(std::min(text.size(), kMostNumberUnits));
    if (level.follower == kFollowedByTab || level.follower == kFollowedBySpace)
        text += u' ';
    return text;
}

}  // namespace flatdoc::word
