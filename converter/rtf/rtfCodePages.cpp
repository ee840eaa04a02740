// Decoding characters: which code page each byte of the text is in (the document's, or that of
// the current font as the font table declares it), and the bytes and \uN characters as UTF-8.

#include <algorithm>

#include "converter/document/utf8Text.h"
#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

namespace {

// The code page of a font's \fcharsetN; 0 for the document's own.
std::int32_t codePageOfFontCharset(std::int32_t charset)
{
    switch (charset) {
    case 0:   // ANSI
    case 2:   // symbol: its bytes are not letters of any code page
        return kWindows1252CodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// The font being declared is the last one appended.
void setFontCodePage(RtfCodePages& codePages, std::int32_t codePage)
{
    if (codePages.fontBeingDeclared >= 0 && !codePages.fonts.empty() &&
        codePages.fonts.back().first == codePages.fontBeingDeclared)
        codePages.fonts.back().second = codePage;
}

// Puts the fonts in order of their numbers; of a font declared more than once, the last
// declaration counts.
void orderFonts(RtfCodePages& codePages)
{
    auto& fonts = codePages.fonts;
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::size_t kept = 0;
    for (std::size_t index = 0; index < fonts.size(); ++index) {
        if (index + 1 < fonts.size() && fonts[index + 1].first == fonts[index].first)
            continue;
        fonts[kept++] = fonts[index];
    }
    fonts.resize(kept);
}

// Words of the font table: \fN starts a font, \fcharsetN and \cpgN give its code page (\cpgN
// wins, being the more exact).
void noteFontTableWord(RtfReaderState& state, const RtfControlWord& word)
{
    if (!word.hasParameter)
        return;
    RtfCodePages& codePages = state.codePages;
    std::string_view name = word.word();
    if (name == "f") {
        codePages.fontBeingDeclared = word.value;
        if (word.value >= 0)
            codePages.fonts.emplace_back(word.value, 0);
    } else if (name == "fcharset") {
        setFontCodePage(codePages, codePageOfFontCharset(word.value));
    } else if (name == "cpg") {
        setFontCodePage(codePages, word.value);
    }
}

std::int32_t codePageOfFont(const RtfCodePages& codePages, std::int32_t font)
{
    auto found = std::lower_bound(
        codePages.fonts.begin(), codePages.fonts.end(), font,
        [](const auto& entry, std::int32_t number) { return entry.first < number; });
    if (found != codePages.fonts.end() && found->first == font && found->second != 0)
        return found->second;
    return codePages.document;
}

// The decoder of a code page, opened once; Windows-1252 stands in for one that is unknown, which
// is remembered as unknown so that it is not looked for again at every byte.
CodePageDecoder* decoderFor(RtfCodePages& codePages, std::int32_t codePage)
{
    auto found = codePages.decoders.find(codePage);
    if (found == codePages.decoders.end())
        found = codePages.decoders.emplace(codePage, CodePageDecoder::open(codePage)).first;
    if (found->second || codePage == kWindows1252CodePage)
        return found->second.get();
    return decoderFor(codePages, kWindows1252CodePage);
}

CodePageDecoder* currentDecoder(RtfReaderState& state)
{
    RtfCodePages& codePages = state.codePages;
    std::int32_t font = state.settings.font >= 0 ? state.settings.font : codePages.defaultFont;
    return decoderFor(codePages, codePageOfFont(codePages, font));
}

}  // namespace

std::int32_t rtfCodePageOf(RtfCharset charset)
{
    switch (charset) {
    case RtfCharset::macintosh:
        return 10000;
    case RtfCharset::pc437:
        return 437;
    case RtfCharset::pc850:
        return 850;
    case RtfCharset::ansi:
        break;
    }
    return kWindows1252CodePage;
}

void readRtfFontTable(Document& document)
{
    RtfReaderState& state = rtfState(document);
    state.codePages.fontBeingDeclared = -1;
    skipRtfGroup(document, noteFontTableWord);
    orderFonts(state.codePages);
}

void appendRtfCharacterAsUtf8(RtfReaderState& state, RtfTextTarget& target, char32_t character)
{
    const std::optional<char32_t> joined = state.codePages.surrogates.take(character);
    if (!joined)
        return;
    character = *joined;
    char bytes[kMostUtf8Bytes];
    std::size_t length = encodeUtf8(character, bytes);
    // The character goes in whole or not at all; a NUL would end the line's string.
    if (character == 0 || target.count + static_cast<std::int32_t>(length) > target.capacity - 1)
        return;
    for (std::size_t index = 0; index < length; ++index)
        target.text[target.count++] = bytes[index];
}

const CodePageDecoder* appendRtfDecodedByte(RtfReaderState& state, RtfTextTarget& target,
                                            unsigned char byte)
{
    RtfCodePages& codePages = state.codePages;
    CodePageDecoder* decoder = currentDecoder(state);
    if (!decoder)
        return nullptr;
    if (codePages.active && codePages.active != decoder)
        codePages.active->reset();  // a lead byte in another font has no trail
    codePages.active = decoder;
    char32_t characters[2];
    std::size_t count = decoder->decode(byte, characters);
    for (std::size_t index = 0; index < count; ++index)
        appendRtfCharacterAsUtf8(state, target, characters[index]);
    return decoder;
}

bool rtfFontReadsAsciiAsItself(RtfReaderState& state)
{
    const CodePageDecoder* decoder = currentDecoder(state);
    return !decoder || decoder->readsAsciiAsItself();
}

void endRtfByteSequence(RtfReaderState& state)
{
    if (state.codePages.active)
        state.codePages.active->reset();
}

}  // namespace flatdoc
