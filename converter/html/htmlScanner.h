#pragma once
// The forward scan from an HTML page to plain 8-bit text, or, decoding characters, from the page
// in UTF-8 to UTF-8 text. The page streams through a window; the scan keeps no more of it.

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/document/TextSink.h"
#include "converter/document/byteWindow.h"
#include "converter/document/flushSchedule.h"

namespace flatdoc::html {

// A text byte matches a pattern byte when it equals it, or does so with bit 0x20 set: patterns
// are lower case, so letters match in either case.
inline bool matchesByte(char byte, char wanted)
{
    return byte == wanted || static_cast<char>(byte | 0x20) == wanted;
}

// A pattern matches when it lies inside the text and every text byte matches its pattern byte.
inline bool matchesAt(std::string_view text, std::size_t position, std::string_view pattern)
{
    if (position > text.size() || pattern.size() > text.size() - position)
        return false;
    for (std::size_t index = 0; index < pattern.size(); ++index)
        if (!matchesByte(text[position + index], pattern[index]))
            return false;
    return true;
}

// The output is handed on to the sink in pieces of about this size: a few large writes cost the
// system less than many small ones.
inline constexpr std::size_t kHtmlOutputPiece = 1024 * 1024;

struct HtmlConverterState {
    std::string inputName = "\\test.htm";
    std::string output;       // emitted and not yet handed on
    TextSink* sink = nullptr;  // null: the whole result stays in `output`
    // When set, the output is also handed on and flushed once the schedule's interval has
    // passed, so that a long page reaches the file as it is converted.
    FlushSchedule* schedule = nullptr;
    bool quoteIndent = false;
    bool utf8 = false;  // the text is UTF-8, and references and bullets are written as UTF-8
    // A page inside a package (an EPUB's chapter) has no title line: the package names the book.
    bool titleLine = true;
    // The title line starts with "Title: ", and the title is told on standard error too; decoded
    // text gives the title alone, as a reader sees it above the page.
    bool titleHeading = true;
    // Cells of a table row are parted by a tab, as the package readers write tables.
    bool cellTabs = false;
    std::string title;

    // Appends to the output; every LF is followed by a TAB while inside a blockquote.
    void emitByte(char byte);
    void emitString(std::string_view bytes);
    // The last byte emitted, handed on or not; -1 before the first.
    int lastEmitted() const;
    // Writes the output so far to the sink: false when the sink has failed.
    bool handOn();
    // Hands the output on and flushes the sink when the schedule says it is time; false when
    // the sink has failed.
    bool handOnIfDue();

private:
    int lastHandedOn_ = -1;
};

// Scans the page into `state.output`, handing it on to the sink in pieces. Should memory run
// out, or the sink fail, the scan stops there; the output keeps what was emitted so far.
void convertHtmlText(HtmlConverterState& state, ByteWindow& page);

}  // namespace flatdoc::html
