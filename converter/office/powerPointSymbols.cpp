#include "converter/office/powerPointSymbols.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "unicode/asciiCase.h"

namespace flatdoc::powerpoint {

namespace {

// The font's bytes 0x20 to 0xFF, in order; 0 for a shape Unicode does not have.
using SymbolTable = std::array<char32_t, 0xE0>;

constexpr SymbolTable kSymbol = {
    // 0x20: punctuation and operators
    U' ', U'!', U'\u2200', U'#', U'\u2203', U'%', U'&', U'\u220B',
    U'(', U')', U'\u2217', U'+', U',', U'\u2212', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40: capital Greek letters
    U'\u2245', U'\u0391', U'\u0392', U'\u03A7', U'\u0394', U'\u0395', U'\u03A6', U'\u0393',
    U'\u0397', U'\u0399', U'\u03D1', U'\u039A', U'\u039B', U'\u039C', U'\u039D', U'\u039F',
    U'\u03A0', U'\u0398', U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5', U'\u03C2', U'\u03A9',
    U'\u039E', U'\u03A8', U'\u0396', U'[', U'\u2234', U']', U'\u22A5', U'_',
    // 0x60: small Greek letters
    0, U'\u03B1', U'\u03B2', U'\u03C7', U'\u03B4', U'\u03B5', U'\u03C6', U'\u03B3',
    U'\u03B7', U'\u03B9', U'\u03D5', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BF',
    U'\u03C0', U'\u03B8', U'\u03C1', U'\u03C3', U'\u03C4', U'\u03C5', U'\u03D6', U'\u03C9',
    U'\u03BE', U'\u03C8', U'\u03B6', U'{', U'|', U'}', U'\u223C', 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0: symbols, arrows and operators
    U'\u20AC', U'\u03D2', U'\u2032', U'\u2264', U'\u2044', U'\u221E', U'\u0192', U'\u2663',
    U'\u2666', U'\u2665', U'\u2660', U'\u2194', U'\u2190', U'\u2191', U'\u2192', U'\u2193',
    U'\u00B0', U'\u00B1', U'\u2033', U'\u2265', U'\u00D7', U'\u221D', U'\u2202', U'\u2022',
    U'\u00F7', U'\u2260', U'\u2261', U'\u2248', U'\u2026', 0, 0, U'\u21B5',
    // 0xC0
    U'\u2135', U'\u2111', U'\u211C', U'\u2118', U'\u2297', U'\u2295', U'\u2205', U'\u2229',
    U'\u222A', U'\u2283', U'\u2287', U'\u2284', U'\u2282', U'\u2286', U'\u2208', U'\u2209',
    U'\u2220', U'\u2207', U'\u00AE', U'\u00A9', U'\u2122', U'\u220F', U'\u221A', U'\u22C5',
    U'\u00AC', U'\u2227', U'\u2228', U'\u21D4', U'\u21D0', U'\u21D1', U'\u21D2', U'\u21D3',
    // 0xE0: the pieces of tall brackets have no character of their own
    U'\u25CA', U'\u2329', U'\u00AE', U'\u00A9', U'\u2122', U'\u2211', 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, U'\u232A', U'\u222B', 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// Only the shapes with a clear Unicode equivalent; the pictures without one give nothing.
constexpr SymbolTable kWingdings = [] {
    SymbolTable table{};
    auto set = [&table](int byte, char32_t character) { table[byte - 0x20] = character; };
    set(0x20, U' ');
    set(0x21, U'\u270F');  // pencil
    set(0x22, U'\u2702');  // scissors
    set(0x23, U'\u2701');
    set(0x28, U'\u260E');  // telephone
    set(0x2A, U'\u2709');  // envelope
    set(0x36, U'\u231B');  // hourglass
    set(0x37, U'\u2328');  // keyboard
    set(0x3F, U'\u270D');  // writing hand
    set(0x41, U'\u270C');  // victory hand
    set(0x45, U'\u261C');  // pointing hands
    set(0x46, U'\u261E');
    set(0x47, U'\u261D');
    set(0x48, U'\u261F');
    set(0x4A, U'\u263A');  // smiling face
    set(0x4C, U'\u2639');  // frowning face
    set(0x4E, U'\u2620');  // skull and crossbones
    set(0x51, U'\u2708');  // airplane
    set(0x52, U'\u263C');  // sun
    set(0x54, U'\u2744');  // snowflake
    set(0x56, U'\u271E');  // crosses
    set(0x58, U'\u2720');
    set(0x59, U'\u2721');  // star of David
    set(0x5A, U'\u262A');  // star and crescent
    set(0x5B, U'\u262F');  // yin yang
    set(0x5C, U'\u0950');  // om
    set(0x5D, U'\u2638');  // wheel of dharma
    for (int sign = 0; sign < 12; ++sign)
        set(0x5E + sign, U'\u2648' + sign);  // the signs of the zodiac
    set(0x6C, U'\u25CF');  // black circle
    set(0x6D, U'\u274D');
    set(0x6E, U'\u25A0');  // black square
    set(0x6F, U'\u25A1');  // white square
    set(0x71, U'\u2751');
    set(0x72, U'\u2752');
    set(0x73, U'\u2B27');
    set(0x74, U'\u29EB');
    set(0x75, U'\u25C6');  // black diamond
    set(0x76, U'\u2756');
    set(0x77, U'\u2B25');
    set(0x78, U'\u2327');
    set(0x80, U'\u24EA');  // circled digit zero
    for (int digit = 1; digit <= 10; ++digit)
        set(0x80 + digit, U'\u2460' + (digit - 1));  // circled one to ten
    set(0x8B, U'\u24FF');
    for (int digit = 1; digit <= 10; ++digit)
        set(0x8B + digit, U'\u2776' + (digit - 1));  // negative circled one to ten
    set(0x9F, U'\u2022');  // bullet
    set(0xA1, U'\u25CB');  // white circle
    set(0xA7, U'\u25AA');  // small black square
    set(0xA8, U'\u25FB');
    set(0xAB, U'\u2605');  // black star
    set(0xD8, U'\u27A2');  // arrowheads
    set(0xE8, U'\u2794');
    set(0xEF, U'\u21E6');  // white arrows
    set(0xF0, U'\u21E8');
    set(0xF1, U'\u21E7');
    set(0xF2, U'\u21E9');
    set(0xFB, U'\u2717');  // ballot x
    set(0xFC, U'\u2713');  // check mark
    set(0xFD, U'\u2612');  // ballot box with x
    set(0xFE, U'\u2611');  // ballot box with check
    return table;
}();


}  // namespace

SymbolFont symbolFontNamed(const char16_t* name, std::size_t length)
{
    if (unicode::equalAsciiIgnoringCase(std::u16string_view(name, length), u"symbol"))
        return SymbolFont::symbol;
    if (unicode::equalAsciiIgnoringCase(std::u16string_view(name, length), u"wingdings"))
        return SymbolFont::wingdings;
    return SymbolFont::none;
}

char32_t symbolFontCharacter(SymbolFont font, char32_t character)
{
    if (!isSymbolFontCharacter(character) || font == SymbolFont::none)
        return 0;
    const SymbolTable& table = font == SymbolFont::symbol ? kSymbol : kWingdings;
    return table[character - 0xF020];
}

}  // namespace flatdoc::powerpoint
