/*
 * Lower-cases and compares UTF-16 text one code point at a time, with ICU's simple mapping that
 * ignores the locale and turns each character into exactly one other. Both public functions step
 * through nextLowerCharacter, so a surrogate pair is mapped as a whole.
 */
#include "platform/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace lumera::platform {

namespace {
// The next character of text at index (which moves past it), lower-cased.
UChar32 nextLowerCharacter(std::u16string_view text, std::size_t& index)
{
    UChar32 character = 0;
    U16_NEXT(text.data(), index, text.size(), character);
    return u_tolower(character);
}
}  // namespace

std::u16string toLowerCase(std::u16string_view text)
{
    std::u16string lower;
    lower.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const UChar32 character = nextLowerCharacter(text, index);
        // An unpaired surrogate also counts as BMP here and is copied through as the single unit
        // it was.
        if (U_IS_BMP(character)) {
            lower.push_back(static_cast<char16_t>(character));
        } else {
            lower.push_back(static_cast<char16_t>(U16_LEAD(character)));
            lower.push_back(static_cast<char16_t>(U16_TRAIL(character)));
        }
    }
    return lower;
}

bool equalIgnoringCase(std::u16string_view left, std::u16string_view right)
{
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        if (nextLowerCharacter(left, l) != nextLowerCharacter(right, r)) {
            return false;
        }
    }
    // A text that is a mere prefix fails here: "ab" against "abc" leaves the loop with both
    // indexes at 2, short of 3.
    return l == left.size() && r == right.size();
}

}  // namespace lumera::platform
