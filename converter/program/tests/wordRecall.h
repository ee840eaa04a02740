#pragma once
// How much of a reference text a converter's output recovers, word by word: the one scoring
// used for flatdoc and for the other converters it is compared with.
//
// Words are runs of letters and digits, compared without case; each ideograph, kana or hangul
// syllable counts as a word of its own, as such scripts put no spaces between words. Each word
// of the reference counts as found as often as the output holds it.

#include <cstddef>
#include <string_view>

namespace flatdoc::recall {

struct Score {
    std::size_t referenceWords = 0;
    std::size_t outputWords = 0;
    std::size_t matchedWords = 0;
    // Share of the reference's words found in the output.
    double recall() const
    {
        return referenceWords ? static_cast<double>(matchedWords) / referenceWords : 1.0;
    }
    // Share of the output's words that the reference does not hold.
    double noise() const
    {
        return outputWords ? static_cast<double>(outputWords - matchedWords) / outputWords : 0.0;
    }
};

Score scoreWords(std::string_view reference, std::string_view output);

}  // namespace flatdoc::recall
