#pragma once
// The forward scan from an HTML page to plain 8-bit text, or, decoding characters, from the page
// in UTF-8 to UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>

#include "../document/TextSink.h"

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

// The output is handed on to the sink in pieces of about this size.
inline constexpr std::size_t kHtmlOutputPiece = 64 * 1024;

struct HtmlConverterState {
    std::string inputName = "\\test.htm";
    std::string_view text;
    std::string output;       // emitted and not yet handed on
    TextSink* sink = nullptr;  // null: the whole result stays in `output`
    bool quoteIndent = false;
    bool utf8 = false;  // the text is UTF-8, and references and bullets are written as UTF-8
    std::string title;

    // Appends to the output; every LF is followed by a TAB while inside a blockquote.
    void emitByte(char byte);
    void emitString(std::string_view bytes);
    // The last byte emitted, handed on or not; -1 before the first.
    int lastEmitted() const;
    // Writes the output so far to the sink: false when the sink has failed.
    bool handOn();

private:
    int lastHandedOn_ = -1;
};

// Scans `state.text` into `state.output`, handing it on to the sink in pieces. Should memory run
// out, or the sink fail, the scan stops there; the output keeps what was emitted so far.
void convertHtmlText(HtmlConverterState& state);

}  // namespace flatdoc::html
