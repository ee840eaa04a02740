// The ANSI code page (UTF-8 with forgiving widening) and UTF-16.
#include "platform/TextConversion.h"

#include <array>

#include "platform/posix/strayByteEscape.h"
#include "unicode/utf16Codec.h"
#include "unicode/utf8Codec.h"

namespace lumera::platform {
namespace {

// Windows-1252 from 0x80 to 0x9F, from the code page's published table; undefined bytes keep
// their value. From 0xA0 on the code page equals Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252Character(unsigned char byte)
{
    // Byte 0x80 takes entry 0, giving 0x20AC, while 0xE9 lies outside the table and stays 0xE9.
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

enum class StrayByte { windows1252, escaped, replaced };

// Valid UTF-8 is preferred at every position; just the byte that fails to decode is treated as
// stray, and decoding resumes at the one after it. With windows1252, the bytes 41 80 become 0041
// 20AC.
std::u16string widen(std::string_view text, StrayByte stray)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const auto code = unicode::decodeNextUtf8(text, at)) {
            unicode::appendUtf16(wide, *code);
            continue;
        }
        // Reading at the same index relies on a failed decode leaving it on the offending byte;
        // the increment here guarantees progress.
        const auto byte = static_cast<unsigned char>(text[at++]);
        switch (stray) {
        case StrayByte::windows1252:
            wide.push_back(windows1252Character(byte));
            break;
        case StrayByte::escaped:
            // Adding the base keeps the byte's value recoverable: narrow subtracts the same base
            // to give it back.
            wide.push_back(static_cast<char16_t>(kStrayByteBase + byte));
            break;
        case StrayByte::replaced:
            wide.push_back(static_cast<char16_t>(unicode::kReplacementCharacter));
            break;
        }
    }
    return wide;
}

std::string narrow(std::u16string_view wide, bool strayBytesEscaped)
{
    std::string text;
    text.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size();) {
        const char32_t code = unicode::nextCodePoint(wide, at);
        // Tested before the surrogate case, so that a code which is both an escape and a surrogate
        // returns its byte instead of a replacement character.
        if (strayBytesEscaped && isStrayByteEscape(code)) {
            text.push_back(static_cast<char>(code - kStrayByteBase));
        } else if (unicode::isSurrogate(code)) {
            // A lone surrogate has no valid UTF-8 form.
            unicode::appendUtf8(text, unicode::kReplacementCharacter);
        } else {
            unicode::appendUtf8(text, code);
        }
    }
    return text;
}

}  // namespace

std::u16string ansiToWide(std::string_view ansi)
{
    return widen(ansi, StrayByte::windows1252);
}

// Undoes the escapes of ansiPathToWide, but not the Windows-1252 widening of ansiToWide: a stray
// 0x80 that became 0x20AC comes back as the three bytes E2 82 AC.
std::string wideToAnsi(std::u16string_view wide)
{
    return narrow(wide, true);
}

std::u16string ansiPathToWide(std::string_view ansi)
{
    return widen(ansi, StrayByte::escaped);
}

// Keeps the low byte of each unit up to the first zero unit, without any code page: 0x20AC becomes
// 0xAC.
std::string narrowLowBytes(std::u16string_view wide)
{
    std::string narrow;
    narrow.reserve(wide.size());
    for (char16_t unit : wide) {
        if (unit == 0) {
            break;
        }
        narrow.push_back(static_cast<char>(unit & 0xFF));
    }
    return narrow;
}

std::u16string utf8ToWide(std::string_view utf8)
{
    return widen(utf8, StrayByte::replaced);
}

std::string wideToUtf8(std::u16string_view wide)
{
    return narrow(wide, false);
}

}  // namespace lumera::platform
