#pragma once
// Decoding characters: text set in a symbol font is stored as private-use characters
// (U+F020 to U+F0FF, the font's byte plus 0xF000); these give the Unicode character the font
// draws there.

#include <cstdint>

namespace flatdoc::powerpoint {

enum class SymbolFont : std::uint8_t { none, symbol, wingdings };

// The font a face name stands for: "Symbol", "Wingdings", or none.
SymbolFont symbolFontNamed(const char16_t* name, std::size_t length);

inline bool isSymbolFontCharacter(char32_t character)
{
    return character >= 0xF020 && character <= 0xF0FF;
}

// What `font` draws for the private-use `character`; 0 where Unicode has no equivalent.
char32_t symbolFontCharacter(SymbolFont font, char32_t character);

}  // namespace flatdoc::powerpoint
