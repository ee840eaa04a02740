// Documents made to hurt a converter, each as large as asked: runs that no pattern of the HTML
// step bounds, RTF font tables and code pages by the hundred thousand, and a Word piece table
// that names the same text again and again. flatdoc's time and peak memory on them should grow
// no faster than the file.
#include <algorithm>
#include <cstdint>

#include "bench/documentGenerators.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace bench {

std::string makeHtmlBlankRun(std::size_t bytes)
{
    std::string page = "<p>before\n";
    page.append(bytes, ' ');
    return page + "<b>after</b>\n";
}

std::string makeHtmlDigitRun(std::size_t bytes)
{
    std::string page = "<p>before &#";
    page.append(bytes, '0');
    return page + "65; after\n";
}

std::string makeRtfFontsNumberedDownwards(std::size_t bytes)
{
    std::string fonts;
    for (int font = static_cast<int>(bytes / 24); font >= 0; --font)
        fonts += "{\\f" + std::to_string(font) + "\\fcharset204 F;}";
    return "{\\rtf1\\ansi{\\fonttbl" + fonts + "}{\\f7 \\'c6}Text\\par}";
}

std::string makeRtfManyCodePages(std::size_t bytes)
{
    std::string fonts;
    std::string text;
    for (int font = 0; fonts.size() + text.size() < bytes; ++font) {
        fonts += "{\\f" + std::to_string(font) + "\\cpg" + std::to_string(100000 + font) + " F;}";
        text += "{\\f" + std::to_string(font) + " \\'e9}";
    }
    return "{\\rtf1\\ansi{\\fonttbl" + fonts + "}" + text + "\\par}";
}

// One paragraph of 64 KB as 8-bit text, and a piece table that names it once for every 46 bytes
// of the file, as often as the table's 32-bit character positions allow (a converter that reads
// each piece writes up to 4 GB).
std::string makeWordRepeatedPieces(std::size_t bytes)
{
    using namespace flatdoc::testing;
    std::string paragraph;
    while (paragraph.size() < 65000)
        paragraph += "The quick brown fox jumps over the lazy dog. ";
    paragraph += "\r";
    const auto characters = static_cast<std::uint32_t>(paragraph.size());
    std::size_t count = std::clamp<std::size_t>(bytes / 46, 1, 0xFFFFFFFFu / characters - 1);
    Bytes clx(5 + 4 * (count + 1) + 8 * count, 0);
    clx[0] = 0x02;
    putUint32(clx, 1, static_cast<std::uint32_t>(clx.size() - 5));
    for (std::size_t index = 0; index <= count; ++index)
        putUint32(clx, 5 + 4 * index, static_cast<std::uint32_t>(index * characters));
    for (std::size_t index = 0; index < count; ++index)  // all at the text's start, 8-bit
        putUint32(clx, 5 + 4 * (count + 1) + 8 * index + 2, (0x400 * 2) | 0x40000000);
    Bytes document = makeWordDocumentWithPieces({{bytesOf(paragraph), false}}, false, &clx);
    return {document.begin(), document.end()};
}

}  // namespace bench
