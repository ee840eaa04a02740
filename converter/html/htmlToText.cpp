#include "htmlToText.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "htmlEncoding.h"
#include "htmlScanner.h"

namespace flatdoc {

namespace {

// Extra room for what the scan adds (headings, quote TABs); the output grows beyond it as needed.
constexpr std::size_t kOutputSlack = 4096;

}  // namespace

std::string convertHtmlPage(std::string_view page, std::string_view diagnosticName)
{
    html::HtmlConverterState state;
    state.inputName = diagnosticName;
    state.text = page.substr(0, std::min(page.find('\0'), page.size()));
    state.output.reserve(state.text.size() + kOutputSlack);
    html::convertHtmlText(state);
    return std::move(state.output);
}

bool convertHtmlInput(ByteStream& input, TextSink& output, TextOutput textOutput)
{
    // The page is held whole: a skipped block's closing tag may lie anywhere after it. The
    // result is handed on in pieces as the scan goes, so it never is.
    std::unique_ptr<char[]> page;
    auto size = static_cast<std::size_t>(input.size());
    try {
        page = std::make_unique_for_overwrite<char[]>(size + 1);
    } catch (const std::exception&) {
        return false;
    }
    size = input.readAt(0, page.get(), size);
    html::HtmlConverterState state;
    std::string_view bytes(page.get(), size);
    // Decoding characters, the page is converted to UTF-8 first; the scan then reads UTF-8, and
    // only a NUL character ends it (a UTF-16 page is full of NUL bytes).
    std::optional<std::string> decoded;
    if (textOutput == TextOutput::utf8) {
        try {
            decoded = html::decodeHtmlPage(bytes);
        } catch (const std::exception&) {
            return false;
        }
        if (decoded) {
            page.reset();
            bytes = *decoded;
        }
        state.utf8 = true;
    }
    state.text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    state.sink = &output;
    try {
        state.output.reserve(std::min(state.text.size(), html::kHtmlOutputPiece) + kOutputSlack);
    } catch (const std::exception&) {
        std::fputs("cannot alloc output buffer.\n", stderr);
        return false;
    }
    html::convertHtmlText(state);
    state.handOn();
    output.flush();
    return true;
}

}  // namespace flatdoc
