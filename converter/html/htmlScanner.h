#pragma once
// The forward scan from an HTML page to plain 8-bit text.

#include <cstddef>
#include <string>
#include <string_view>

namespace flatdoc::html {

// A pattern matches when it lies inside the text and every text byte equals its pattern byte,
// or does so with bit 0x20 set: patterns are lower case, so letters match in either case.
inline bool matchesAt(std::string_view text, std::size_t position, std::string_view pattern)
{
    if (position > text.size() || pattern.size() > text.size() - position)
        return false;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        unsigned char byte = static_cast<unsigned char>(text[position + index]);
        unsigned char wanted = static_cast<unsigned char>(pattern[index]);
        if (byte != wanted && (byte | 0x20) != wanted)
            return false;
    }
    return true;
}

struct HtmlConverterState {
    std::string inputName = "\\test.htm";
    std::string_view text;
    std::string output;
    bool quoteIndent = false;
    std::string title;

    // Appends to the output; every LF is followed by a TAB while inside a blockquote.
    void emitByte(char byte);
    void emitString(std::string_view bytes);
};

// Scans `state.text` into `state.output`. Should memory run out, the scan stops and the output
// keeps what was emitted so far.
void convertHtmlText(HtmlConverterState& state);

}  // namespace flatdoc::html
