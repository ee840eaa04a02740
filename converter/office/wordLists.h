#pragma once
// Decoding characters: the numbers and bullets of a Word 97 document's list paragraphs, as its
// list definitions make them ("1.", "a)", "iii.", a bullet).

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "converter/document/ByteStream.h"
#include "converter/office/wordTextMap.h"

namespace flatdoc::word {

class WordListNumbering {
public:
    // Reads the paragraphs' list properties and the list definitions; an empty numbering when
    // the document has none, or they cannot be read.
    static WordListNumbering read(ByteStream& file, const WordTextMap& wordStream,
                                  const WordTextMap& table, std::span<const std::uint8_t> fib);

    bool empty() const { return lists_.empty() || runs_.empty(); }

    // The number text, follower included, of the paragraph whose mark ends at stream offset
    // `markEnd`, counting it; empty for a paragraph of no list. Called for each paragraph in the
    // order of the text. Each paragraph has a run of its own in the property pages, so a text
    // is given only to the one whose mark ends its run: the numbers never outgrow the file.
    std::u16string numberParagraph(std::int64_t markEnd);

private:
    struct Level {
        std::int32_t start = 1;
        std::uint8_t format = 0;
        bool legal = false;      // the numbers of the levels above in Arabic figures
        std::uint8_t follower = 0;
        std::u16string text;     // the number text; units below 9 stand for a level's number
    };
    struct List {
        std::vector<Level> levels;  // 1 for a simple list, else 9
    };
    // The list properties of the paragraphs whose marks lie in [start, end) of the stream.
    struct ParagraphRun {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int32_t listOverride = 0;  // 1-based; 0 for no list
        std::uint8_t level = 0;
    };

    std::u16string formatNumber(const Level& level, std::int32_t number) const;

    std::vector<ParagraphRun> runs_;  // in stream order
    std::map<std::int32_t, List> lists_;        // by list identifier
    std::vector<std::int32_t> overrideLists_;   // the list identifier of each override
    std::map<std::int32_t, std::array<std::int32_t, 9>> counters_;  // 0: not counted yet
};

}  // namespace flatdoc::word
