/*
 * Scores an output against a reference by counting the words of each text into a map, then adding
 * up the smaller of the two counts for each reference word. Position plays no part, so words that
 * come out in another order still match.
 */
#include "converter/program/tests/wordRecall.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <unordered_map>

namespace flatdoc::recall {

namespace {

// Asked only about letters and digits, so symbols that share these line break classes do not
// become words.
bool standsAlone(UChar32 character)
{
    auto lineBreak = static_cast<ULineBreak>(
        u_getIntPropertyValue(character, UCHAR_LINE_BREAK));
    return lineBreak == U_LB_IDEOGRAPHIC || lineBreak == U_LB_CONDITIONAL_JAPANESE_STARTER ||
           lineBreak == U_LB_H2 || lineBreak == U_LB_H3;
}

std::unordered_map<std::string, std::size_t> countWords(std::string_view text, std::size_t& total)
{
    std::unordered_map<std::string, std::size_t> counts;
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) {
            ++counts[word];
            ++total;
            word.clear();
        }
    };
    auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t index = 0; index < length;) {
        UChar32 character;
        U8_NEXT(text.data(), index, length, character);
        // A malformed sequence gives a negative value and ends the word as a space would; "don't"
        // counts as "don" and "t".
        if (character < 0 || !u_isalnum(character)) {
            endWord();
            continue;
        }
        if (standsAlone(character))
            endWord();
        char bytes[4];
        std::int32_t size = 0;
        U8_APPEND_UNSAFE(bytes, size, u_tolower(character));
        word.append(bytes, static_cast<std::size_t>(size));
        // Ending the word on both sides makes an ideograph between "ab" and "c" give three words.
        if (standsAlone(character))
            endWord();
    }
    endWord();
    return counts;
}

}  // namespace

Score scoreWords(std::string_view reference, std::string_view output)
{
    Score score;
    auto wanted = countWords(reference, score.referenceWords);
    auto found = countWords(output, score.outputWords);
    // For reference "a a b" and output "a b b" this adds 1 and 1: recall and precision are both
    // 2/3.
    for (const auto& [word, count] : wanted) {
        auto match = found.find(word);
        if (match != found.end())
            score.matchedWords += std::min(count, match->second);
    }
    return score;
}

}  // namespace flatdoc::recall
