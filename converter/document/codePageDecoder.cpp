#include "codePageDecoder.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

namespace flatdoc {

namespace {

// The library's names of the Macintosh code pages; the others are known as "cpN".
const char* macintoshName(std::int32_t codePage)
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
    default:
        return nullptr;
    }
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
    // with its table or the name it opened under. One that did not open is tried again.
    struct Opened {
        std::string name;                        // double-byte: the library's name for it
        std::array<char32_t, 256> table{};       // single-byte: what each byte stands for
    };
    static std::mutex mutex;
    static std::unordered_map<std::int32_t, Opened> opened;
    std::lock_guard lock(mutex);
    if (auto found = opened.find(codePage); found != opened.end()) {
        if (!found->second.name.empty())
            return fromConverter(openConverter(found->second.name.c_str()));
        std::unique_ptr<CodePageDecoder> decoder(new CodePageDecoder);
        decoder->table_ = found->second.table;
        return decoder;
    }
    std::vector<std::string> names;
    if (const char* macintosh = macintoshName(codePage)) {
        names.emplace_back(macintosh);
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
    if (!pendingLead_ && byte < 0x80) {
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
