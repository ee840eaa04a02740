// Windows-1252 through ICU's "cp1252" converter; UTF-8 through ICU's string functions.
#include "TextConversion.h"

#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace lumera::platform {
namespace {

constexpr char kAnsiCodePage[] = "cp1252";
constexpr char kUnmappableAnsi[] = "?";
constexpr UChar32 kReplacementCharacter = 0xFFFD;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread: an ICU converter keeps state and must not be shared.
UConverter* ansiConverter()
{
    thread_local ConverterHandle converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterHandle opened(ucnv_open(kAnsiCodePage, &status));
        if (U_FAILURE(status)) {
            return ConverterHandle();
        }
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(opened.get(), kUnmappableAnsi, 1, &status);
        return opened;
    }();
    return converter.get();
}

}  // namespace

std::u16string ansiToWide(std::string_view ansi)
{
    UConverter* converter = ansiConverter();
    if (converter == nullptr || ansi.empty()) {
        return {};
    }
    // A single-byte code page gives at most one UTF-16 unit per byte.
    std::u16string wide(ansi.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(wide.data()),
                                         static_cast<int32_t>(wide.size()), ansi.data(),
                                         static_cast<int32_t>(ansi.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

std::string wideToAnsi(std::u16string_view wide)
{
    UConverter* converter = ansiConverter();
    if (converter == nullptr || wide.empty()) {
        return {};
    }
    std::string ansi(wide.size(), '\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t length = ucnv_fromUChars(converter, ansi.data(), static_cast<int32_t>(ansi.size()),
                                           reinterpret_cast<const UChar*>(wide.data()),
                                           static_cast<int32_t>(wide.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    ansi.resize(static_cast<std::size_t>(length));
    return ansi;
}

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
    if (utf8.empty()) {
        return {};
    }
    std::u16string wide(utf8.size(), u'\0');  // UTF-8 never needs more units than bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                         &length, utf8.data(), static_cast<int32_t>(utf8.size()),
                         kReplacementCharacter, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

std::string wideToUtf8(std::u16string_view wide)
{
    if (wide.empty()) {
        return {};
    }
    std::string utf8(wide.size() * 3, '\0');  // each UTF-16 unit gives at most 3 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
                       reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                       '?', nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

}  // namespace lumera::platform
