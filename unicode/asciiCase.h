#pragma once
// Letter case of ASCII only, for names that are ASCII by definition (extensions, language
// codes, verbs, keywords of a file format). Device text compares by the platform's Unicode
// rules instead.

#include <string_view>

namespace unicode {

inline char asciiLower(char letter)
{
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// True when the two texts are equal once their ASCII letters are lower-cased; any other byte
// must match exactly.
inline bool equalAsciiIgnoringCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (asciiLower(left[index]) != asciiLower(right[index]))
            return false;
    }
    return true;
}

}  // namespace unicode
