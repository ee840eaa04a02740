#pragma once
// Character references of HTML, named (the whole table of the standard) and numeric, as UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace flatdoc::html {

// How far past its "&" a reference is looked at. A numeric one whose digits run on past it is no
// reference (no code point needs so many, leading zeros and all) and stands as text, so that a
// run of digits never has to be held whole.
inline constexpr std::size_t kReferenceReach = 40;

// Called on the "&" at `position`: appends the characters of the reference that begins there to
// `out` and returns its length in bytes; 0 (nothing appended) when no reference begins there.
// Looks at no byte past `position` + `kReferenceReach`.
std::size_t decodeCharacterReference(std::string_view text, std::size_t position,
                                     std::string& out);

}  // namespace flatdoc::html
