#pragma once
// The character-set layer: property texts from a document's 8-bit set to UTF-16, and UTF-16 to
// UTF-8 for printing. Status codes follow the conversion library: above zero is a failure.

#include <cstdint>
#include <string>

namespace flatdoc {

struct CharsetConverter;  // opaque
using ConverterHandle = CharsetConverter*;

// Names the readers ask for.
inline constexpr const char* kAsciiCharset = "US-ASCII";
inline constexpr const char* kMacintoshCharset = "mac";
inline constexpr const char* kPc437Charset = "IBM437";
inline constexpr const char* kPc850Charset = "IBM850";
inline constexpr const char* kWindows1252Charset = "cp1252";

inline constexpr const char* kConverterOpenFailedMessage = "unable to open ICU converter\n";

ConverterHandle openConverter(const char* name, std::int32_t& status);
void closeConverter(ConverterHandle converter);

// Converts `sourceLength` bytes to UTF-16 in `target` (room for `targetCapacity` units), ends it
// with a zero unit where there is room and returns the number of units written.
std::int32_t toUtf16(ConverterHandle converter, char16_t* target, std::int32_t targetCapacity,
                     const char* source, std::int32_t sourceLength, std::int32_t& status);

std::int32_t utf16Length(const char16_t* text);

// With a null target and capacity 0 only stores the needed length (without the terminator).
void utf16ToUtf8(char* target, std::int32_t targetCapacity, std::int32_t& targetLength,
                 const char16_t* source, std::int32_t sourceLength, std::int32_t& status);

// UTF-8 to UTF-16, for property texts that a reader has already decoded; an ill-formed sequence
// gives U+FFFD.
std::u16string utf16FromUtf8(const char* text, std::int32_t length);

inline bool conversionFailed(std::int32_t status)
{
    return status > 0;
}

}  // namespace flatdoc
