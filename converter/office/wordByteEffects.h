#pragma once
// What each character code below 256 of Word's text does to the line.

#include <array>
#include <cstdint>

#include "converter/office/wordConstants.h"

namespace flatdoc::word {

// What each byte of the text does to the line: 0 to 255 is the byte appended; the other values
// are the named effects below.
constexpr std::int16_t kDrop = -1;
constexpr std::int16_t kEndLine = -2;
constexpr std::int16_t kMaybeSkippedPair = -3;  // 0xFE: passed over with a following 0xFF

constexpr std::array<std::int16_t, 256> kByteEffect = [] {
    std::array<std::int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = byte < kFirstPrintable ? kDrop : static_cast<std::int16_t>(byte);
    table[kFootnoteReference] = '*';
    // A cell end, a tab and a page or section break all stand between two words, so each gives
    // a space; only paragraph marks and manual line breaks end the line.
    table[kCellOrRowEnd] = ' ';
    table[kTab] = ' ';
    table[kPageOrSectionBreak] = ' ';
    table[kParagraphMark] = kEndLine;
    table[kLineBreak] = kEndLine;
    table[kNonBreakingHyphen] = '-';
    table[kOptionalHyphen] = '-';
    table[kSkippedPairFirst] = kMaybeSkippedPair;
    return table;
}();

}  // namespace flatdoc::word
