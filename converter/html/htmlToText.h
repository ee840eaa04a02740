#pragma once
// HTML to text: the page streamed through a window and turned into plain text by one forward
// scan.

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/document/flushSchedule.h"
#include "converter/document/textOutput.h"

namespace flatdoc {

namespace html {
// How many bytes of the page the window holds before it needs to grow.
inline constexpr std::size_t kPageWindowSize = 128 * 1024;
}  // namespace html

// The HTML step of the fall-back, for an input whose name has an HTML extension: converts the
// whole input into `output`. True when the conversion ran (whether or not the output could be
// written); false when the printable-character copy is to run instead. `windowSize` is how much
// of the page is held at once (tests make it small). With a `schedule`, the text also reaches
// the output whenever its interval has passed. `heldAtMost`, when given, receives the most bytes
// the window ever held at once: no page makes it grow far past `windowSize`.
bool convertHtmlInput(ByteStream& input, TextSink& output,
                      TextOutput textOutput = TextOutput::documentBytes,
                      std::size_t windowSize = html::kPageWindowSize,
                      FlushSchedule* schedule = nullptr, std::size_t* heldAtMost = nullptr);

// As convertHtmlInput, for a page that a package holds (an EPUB's chapter): its title gives no
// line of its own, as the package's properties name the book, and the cells of a table row are
// parted by a tab, as the other package readers write tables.
bool convertPackagedHtmlInput(ByteStream& input, TextSink& output, TextOutput textOutput);

// Converts a page (up to its first NUL byte) and returns the text. `diagnosticName` is the name
// shown in the title diagnostic on standard error.
std::string convertHtmlPage(std::string_view page, std::string_view diagnosticName = "\\test.htm",
                            std::size_t windowSize = html::kPageWindowSize);

}  // namespace flatdoc
