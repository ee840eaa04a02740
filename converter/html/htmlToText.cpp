#include "converter/html/htmlToText.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "converter/html/htmlDecoding.h"
#include "converter/html/htmlScanner.h"

namespace flatdoc {

namespace {

// Extra room for what the scan adds (headings, quote TABs); the output grows beyond it as needed.
constexpr std::size_t kOutputSlack = 4096;

}  // namespace

std::string convertHtmlPage(std::string_view page, std::string_view diagnosticName,
                            std::size_t windowSize)
{
    auto input = ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(page.data()), page.size()});
    InputBytes bytes(*input, 0);
    ByteWindow window(bytes, windowSize);
    html::HtmlConverterState state;
    state.inputName = diagnosticName;
    state.output.reserve(page.size() + kOutputSlack);
    html::convertHtmlText(state, window);
    return std::move(state.output);
}

namespace {

bool convertInput(ByteStream& input, TextSink& output, TextOutput textOutput, bool packaged,
                  std::size_t windowSize, FlushSchedule* schedule, std::size_t* heldAtMost)
{
    html::HtmlConverterState state;
    // Decoded text is what a person reads: the title without its label, a row's cells apart.
    state.titleLine = !packaged;
    state.titleHeading = textOutput != TextOutput::utf8;
    state.cellTabs = packaged || textOutput == TextOutput::utf8;
    state.sink = &output;
    state.schedule = schedule;
    // Decoding characters, the scan reads the page's text in UTF-8, and only a NUL character
    // ends it (a UTF-16 page is full of NUL bytes).
    state.utf8 = textOutput == TextOutput::utf8;
    std::unique_ptr<ByteSource> page;
    std::optional<ByteWindow> window;
    try {
        if (state.utf8)
            page = html::openPageText(input, windowSize);
        else
            page = std::make_unique<InputBytes>(input, 0);
        window.emplace(*page, windowSize);
    } catch (const std::exception&) {
        return false;
    }
    try {
        auto size = static_cast<std::size_t>(input.size());
        state.output.reserve(std::min(size, html::kHtmlOutputPiece) + kOutputSlack);
    } catch (const std::exception&) {
        std::fputs("cannot alloc output buffer.\n", stderr);
        return false;
    }
    html::convertHtmlText(state, *window);
    state.handOn();
    output.flush();
    if (heldAtMost)
        *heldAtMost = window->capacity();
    return true;
}

}  // namespace

bool convertHtmlInput(ByteStream& input, TextSink& output, TextOutput textOutput,
                      std::size_t windowSize, FlushSchedule* schedule, std::size_t* heldAtMost)
{
    return convertInput(input, output, textOutput, false, windowSize, schedule, heldAtMost);
}

bool convertPackagedHtmlInput(ByteStream& input, TextSink& output, TextOutput textOutput)
{
    return convertInput(input, output, textOutput, true, html::kPageWindowSize, nullptr,
                        nullptr);
}

}  // namespace flatdoc
