#pragma once
// UTF-16 one unit or one code point at a time: joining surrogate pairs, however the units
// arrive, and writing a code point as units.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace unicode {

inline bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool isSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

inline char32_t combineSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Joins the units of a text that arrive one by one, possibly far apart (a record boundary, a
// control word, a line end between them). A high surrogate is held for the next unit; a low
// one completes it; a surrogate without its partner gives nothing.
class SurrogateJoiner {
public:
    // The character that `unit` completes: the unit itself, the pair it ends, or nothing (a
    // high surrogate held, a lone low surrogate). A held high surrogate that the next unit
    // does not complete is dropped.
    std::optional<char32_t> take(char32_t unit)
    {
        const char32_t high = pendingHigh_;
        pendingHigh_ = 0;
        if (isHighSurrogate(unit)) {
            pendingHigh_ = unit;
            return std::nullopt;
        }
        if (isLowSurrogate(unit)) {
            if (high == 0)
                return std::nullopt;
            return combineSurrogates(high, unit);
        }
        return unit;
    }

    bool holdsHighSurrogate() const { return pendingHigh_ != 0; }

    // Drops a held high surrogate, as a character that was taken another way does.
    void drop() { pendingHigh_ = 0; }

private:
    char32_t pendingHigh_ = 0;
};

// The code point that starts at wide[at] (a surrogate pair, or one unit, which may be an
// unpaired surrogate) and moves `at` past it.
char32_t nextCodePoint(std::u16string_view wide, std::size_t& at);

// Appends `code` (at most U+10FFFF) as one unit or a surrogate pair.
void appendUtf16(std::u16string& out, char32_t code);

}  // namespace unicode
