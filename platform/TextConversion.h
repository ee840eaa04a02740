#pragma once
// Text conversions of the device. Its ANSI code page is UTF-8 (code page 65001), as on a Linux
// host, so a text in any script survives the round trip through 8-bit files and names.

#include <string>
#include <string_view>

namespace lumera::platform {

// Forgiving widening: UTF-8 is decoded, and each byte that is not part of a well-formed sequence
// is widened on its own as its Windows-1252 character (bytes that code page leaves undefined
// keep their value, U+0081 and the like), so 8-bit Western text still reads right.
std::u16string ansiToWide(std::string_view ansi);

// Narrowing writes UTF-8. An unpaired surrogate U+DC80 to U+DCFF (a host name's byte that is
// not UTF-8, see DeviceRoot.h) narrows back to that byte; any other one to U+FFFD.
std::string wideToAnsi(std::u16string_view wide);

// Widening of an ANSI text that is a path: like ansiToWide, except that a byte that is not part
// of a well-formed sequence becomes U+DC00 plus the byte, so that wideToAnsi gives the same bytes
// back and the path names the same host file.
std::u16string ansiPathToWide(std::string_view ansi);

// Copies each non-zero UTF-16 unit as its low byte. Not a code-page conversion.
std::string narrowLowBytes(std::u16string_view wide);

// Host text (UTF-8) and UTF-16 for messages and identifiers; ill-formed sequences and
// unpaired surrogates become U+FFFD.
std::u16string utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::u16string_view wide);

}  // namespace lumera::platform
