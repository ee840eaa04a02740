/*
 * Puts ICU's converter and UTF-8/UTF-16 calls behind an opaque handle and plain integer status
 * codes. The handle is ICU's own converter pointer under another type, so a converter that
 * openConverter returns must go to closeConverter. Where a status parameter is taken, it goes in
 * as well as out: ICU does nothing when it already holds a failure.
 */
#include "converter/document/charsetConversion.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace flatdoc {

namespace {

UConverter* toIcu(ConverterHandle converter)
{
    return reinterpret_cast<UConverter*>(converter);
}

}  // namespace

ConverterHandle openConverter(const char* name, std::int32_t& status)
{
    UErrorCode code = static_cast<UErrorCode>(status);
    UConverter* converter = ucnv_open(name, &code);
    status = code;
    if (U_FAILURE(code)) {
        ucnv_close(converter);
        return nullptr;
    }
    return reinterpret_cast<ConverterHandle>(converter);
}

void closeConverter(ConverterHandle converter)
{
    if (converter)
        ucnv_close(toIcu(converter));
}

std::int32_t toUtf16(ConverterHandle converter, char16_t* target, std::int32_t targetCapacity,
                     const char* source, std::int32_t sourceLength, std::int32_t& status)
{
    if (!converter) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UErrorCode code = static_cast<UErrorCode>(status);
    // When the target is too small, ICU sets an overflow failure and returns the length it needed,
    // which exceeds `targetCapacity`; check the status before using the result as a length.
    std::int32_t written = ucnv_toUChars(toIcu(converter), reinterpret_cast<UChar*>(target),
                                         targetCapacity, source, sourceLength, &code);
    status = code;
    return written;
}

std::int32_t utf16Length(const char16_t* text)
{
    std::int32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

void utf16ToUtf8(char* target, std::int32_t targetCapacity, std::int32_t& targetLength,
                 const char16_t* source, std::int32_t sourceLength, std::int32_t& status)
{
    UErrorCode code = static_cast<UErrorCode>(status);
    u_strToUTF8(target, targetCapacity, &targetLength, reinterpret_cast<const UChar*>(source),
                sourceLength, &code);
    status = code;
}

std::u16string utf16FromUtf8(const char* text, std::int32_t length)
{
    // UTF-8 never gives more UTF-16 units than it has bytes (four bytes make at most two units),
    // so this size always suffices; the extra unit is for the terminator.
    std::u16string converted(static_cast<std::size_t>(length) + 1, u'\0');
    std::int32_t written = 0;
    UErrorCode code = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(converted.data()),
                         static_cast<std::int32_t>(converted.size()), &written, text, length,
                         0xFFFD, nullptr, &code);
    // Trims the spare units; a failed conversion gives an empty string.
    converted.resize(U_SUCCESS(code) ? static_cast<std::size_t>(written) : 0);
    return converted;
}

}  // namespace flatdoc
