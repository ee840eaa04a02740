#pragma once
// Text conversions of the device: its ANSI code page (Windows-1252) and UTF-16.

#include <string>
#include <string_view>

namespace lumera::platform {

// Each byte as its Windows-1252 character; bytes that code page leaves undefined keep their
// value (U+0081 and the like).
std::u16string ansiToWide(std::string_view ansi);

// Each character in Windows-1252; a character without a form there becomes '?'.
std::string wideToAnsi(std::u16string_view wide);

// Copies each non-zero UTF-16 unit as its low byte. Not a code-page conversion.
std::string narrowLowBytes(std::u16string_view wide);

// Host text (UTF-8) and UTF-16; ill-formed sequences become U+FFFD / '?'.
std::u16string utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::u16string_view wide);

}  // namespace lumera::platform
