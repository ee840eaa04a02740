#include "converter/document/codePageDecoder.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

namespace flatdoc {

namespace {

// The library's names of the code pages it does not know as "cpN": the Macintosh ones and the
// stateful ones.
const char* libraryName(std::int32_t codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurope";
    case 10081:
        return "x-mac-turkish";
    case 50220:
    case 50221:
    case 50222:
        return "ISO-2022-JP";
    case 50225:
        return "ISO-2022-KR";
    case 50227:
        return "ISO-2022-CN";
    case 52936:
        return "HZ-GB-2312";
    case 65000:
        return "UTF-7";
    default:
        return nullptr;
    }
}

// Whether the converter reads each ASCII byte alone as itself and keeps no shift state that an
// ASCII byte could change.
bool convertsAsciiToItself(UConverter* converter)
{
    switch (ucnv_getType(converter)) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_UTF8:
    case UCNV_US_ASCII:
        break;
    default:
        return false;
    }
    char ascii[0x7F];
    for (int byte = 1; byte <= 0x7F; ++byte)
        ascii[byte - 1] = static_cast<char>(byte);
    UChar units[2 * sizeof ascii];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    std::int32_t count = ucnv_toUChars(converter, units, 2 * sizeof ascii, ascii, sizeof ascii,
                                       &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || count != static_cast<std::int32_t>(sizeof ascii))
        return false;
    for (std::int32_t index = 0; index < count; ++index)
        if (units[index] != static_cast<UChar>(ascii[index]))
            return false;
    return true;
}

UConverter* openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    // Bytes the code page does not map stop the conversion instead of giving a substitute, so
    // that they can be dropped.
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

// Converts the bytes in one go, as a whole; 0 when they do not make exactly one character.
char32_t singleCharacter(UConverter* converter, const char* bytes, std::int32_t length)
{
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    std::int32_t count = ucnv_toUChars(converter, units, 4, bytes, length, &status);
    if (U_FAILURE(status) || count == 0)
        return 0;
    UChar32 character = 0;
    std::int32_t index = 0;
    U16_NEXT(units, index, count, character);
    return index == count ? static_cast<char32_t>(character) : 0;
}

}  // namespace

std::unique_ptr<CodePageDecoder> CodePageDecoder::fromConverter(UConverter* converter)
{
    if (!converter)
        return nullptr;
    std::unique_ptr<CodePageDecoder> decoder(new CodePageDecoder);
    if (ucnv_getMaxCharSize(converter) > 1) {
        decoder->converter_ = converter;
        decoder->asciiAsItself_ = convertsAsciiToItself(converter);
        return decoder;
    }
    for (int byte = 0; byte < 256; ++byte) {
        char single = static_cast<char>(byte);
        decoder->table_[byte] = singleCharacter(converter, &single, 1);
    }
    ucnv_close(converter);
    return decoder;
}

std::unique_ptr<CodePageDecoder> CodePageDecoder::open(std::int32_t codePage)
{
    // Building a single-byte table asks the library for each of the 256 bytes. One conversion
    // opens a code page or two, but a run of conversions in one process (the fuzz targets run
    // millions) opens the same few again and again: each code page that opened is remembered,
    // with its table or the name it opened under, and so is one that did not open (a document
    // may name thousands of code pages that do not exist), up to a bound.
    struct Opened {
        std::string name;                        // double-byte: the library's name for it
        std::array<char32_t, 256> table{};       // single-byte: what each byte stands for
    };
    static constexpr std::size_t kMostUnknownRemembered = 4096;
    static std::mutex mutex;
    static std::unordered_map<std::int32_t, Opened> opened;
    static std::unordered_set<std::int32_t> unknown;
    std::lock_guard lock(mutex);
    if (unknown.contains(codePage))
        return nullptr;
    if (auto found = opened.find(codePage); found != opened.end()) {
        if (!found->second.name.empty())
            return fromConverter(openConverter(found->second.name.c_str()));
        std::unique_ptr<CodePageDecoder> decoder(new CodePageDecoder);
        decoder->table_ = found->second.table;
        return decoder;
    }
    std::vector<std::string> names;
    if (const char* name = libraryName(codePage)) {
        names.emplace_back(name);
    } else {
        for (const char* format : {"cp%d", "windows-%d", "ibm-%d"}) {
            char name[24];
            std::snprintf(name, sizeof name, format, codePage);
            names.emplace_back(name);
        }
    }
    for (const std::string& name : names) {
        if (UConverter* converter = openConverter(name.c_str())) {
            std::unique_ptr<CodePageDecoder> decoder = fromConverter(converter);
            Opened& entry = opened[codePage];
            if (decoder->isSingleByte())
                entry.table = decoder->table();
            else
                entry.name = name;
            return decoder;
        }
    }
    if (unknown.size() >= kMostUnknownRemembered)
        unknown.clear();
    unknown.insert(codePage);
    return nullptr;
}

std::unique_ptr<CodePageDecoder> CodePageDecoder::openNamed(const char* name)
{
    return fromConverter(openConverter(name));
}

CodePageDecoder::~CodePageDecoder()
{
    if (converter_)
        ucnv_close(converter_);
}

std::size_t CodePageDecoder::decode(unsigned char byte, char32_t* out)
{
    if (!converter_) {
        out[0] = table_[byte];
        return out[0] != 0 ? 1 : 0;
    }
    if (!pendingLead_ && byte < 0x80 && asciiAsItself_) {
        out[0] = byte;
        return 1;
    }
    UChar units[4];
    UChar* target = units;
    const char* source = reinterpret_cast<const char*>(&byte);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, units + 4, &source, source + 1, nullptr, false, &status);
    if (U_FAILURE(status)) {
        // A byte that cannot follow the lead: the pair gives nothing, and the byte is tried
        // again on its own.
        bool hadLead = pendingLead_;
        reset();
        return hadLead ? decode(byte, out) : 0;
    }
    auto count = static_cast<std::int32_t>(target - units);
    pendingLead_ = count == 0;
    std::size_t written = 0;
    for (std::int32_t index = 0; index < count;) {
        UChar32 character = 0;
        U16_NEXT(units, index, count, character);
        out[written++] = static_cast<char32_t>(character);
        if (written == 2)
            break;
    }
    return written;
}

void CodePageDecoder::reset()
{
    if (converter_)
        ucnv_resetToUnicode(converter_);
    pendingLead_ = false;
}

const std::array<char32_t, 256>& windows1252Table()
{
    static const std::array<char32_t, 256> table = [] {
        auto decoder = CodePageDecoder::open(kWindows1252CodePage);
        return decoder ? decoder->table() : std::array<char32_t, 256>{};
    }();
    return table;
}

}  // namespace flatdoc
