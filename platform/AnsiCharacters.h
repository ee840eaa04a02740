#pragma once
// Characters of the device's ANSI code page (UTF-8) in text that arrives in pieces.

#include <cstddef>
#include <string_view>

namespace lumera::platform {

// The number of bytes at the end of ansi that begin a multi-byte character without finishing
// it (0 to 3). Widening the text without them, and them together with what follows, gives the
// same characters as widening the whole text at once.
std::size_t unfinishedCharacterBytes(std::string_view ansi);

}  // namespace lumera::platform
