#pragma once
// Letter case of ASCII only, for names that are ASCII by definition (extensions, language
// codes, verbs, font names and keywords of a file format). Device text compares by the
// platform's Unicode rules instead.

#include <string_view>

namespace unicode {

template <typename Char>
constexpr Char asciiLower(Char letter)
{
    return letter >= 'A' && letter <= 'Z' ? static_cast<Char>(letter - 'A' + 'a') : letter;
}

namespace detail {

template <typename Char>
bool equalAsciiIgnoringCase(std::basic_string_view<Char> left, std::basic_string_view<Char> right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (asciiLower(left[index]) != asciiLower(right[index]))
            return false;
    }
    return true;
}

}  // namespace detail

// True when the two texts are equal once their ASCII letters are lower-cased; any other unit
// must match exactly.
inline bool equalAsciiIgnoringCase(std::string_view left, std::string_view right)
{
    return detail::equalAsciiIgnoringCase(left, right);
}

inline bool equalAsciiIgnoringCase(std::u16string_view left, std::u16string_view right)
{
    return detail::equalAsciiIgnoringCase(left, right);
}

// True when `text` begins with `prefix`, their ASCII letters lower-cased.
inline bool startsWithAsciiIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           detail::equalAsciiIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace unicode
