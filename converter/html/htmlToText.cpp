#include "htmlToText.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>

#include "../document/ByteStream.h"
#include "../document/documentKind.h"
#include "htmlScanner.h"

namespace flatdoc {

namespace {

// Extra room for what the scan adds (headings, quote TABs); the result grows beyond it as needed.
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

bool convertHtmlFile(const char* inputPath, const char* outputPath)
{
    if (!hasHtmlExtension(inputPath))
        return false;
    auto input = ByteStream::open(inputPath);
    if (!input)
        return false;

    std::unique_ptr<char[]> page;
    auto size = static_cast<std::size_t>(input->size());
    try {
        page = std::make_unique_for_overwrite<char[]>(size + 1);
    } catch (const std::exception&) {
        return false;
    }
    size = input->read(page.get(), size);
    input.reset();
    html::HtmlConverterState state;
    std::string_view bytes(page.get(), size);
    state.text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    try {
        state.output.reserve(state.text.size() + kOutputSlack);
    } catch (const std::exception&) {
        std::fputs("cannot alloc output buffer.\n", stderr);
        return false;
    }
    html::convertHtmlText(state);

    if (std::FILE* output = std::fopen(outputPath, "w")) {
        std::fwrite(state.output.data(), 1, state.output.size(), output);
        std::fflush(output);
        std::fclose(output);
    }
    return true;
}

}  // namespace flatdoc
