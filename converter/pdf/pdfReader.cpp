#include "converter/pdf/pdfReader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/document/utf8Property.h"
#include "converter/document/utf8Text.h"

namespace flatdoc {

namespace {

struct PdfReaderState : ReaderState {
    std::unique_ptr<poppler::document> pdf;
    int pageCount = 0;
    int nextPage = 0;
    std::string pageText;  // the text of the page being handed out, as UTF-8
    std::size_t pageOffset = 0;
    bool betweenPages = false;  // a blank line is owed before the next page's text
};

PdfReaderState* stateOf(Document& document)
{
    return dynamic_cast<PdfReaderState*>(document.readerState.get());
}

// The library reports each damaged object it passes over; flatdoc reports for the whole
// document, so its messages are not passed on.
void ignoreLibraryMessage(const std::string&, void*) {}

std::unique_ptr<poppler::document> loadPdf(const Document& document)
{
    poppler::set_debug_error_function(ignoreLibraryMessage, nullptr);
    // The library reads the file itself, a part at a time; bytes in memory are read in place.
    if (const unsigned char* bytes = document.input->memoryBytes()) {
        if (document.input->size() > INT32_MAX)
            return nullptr;
        return std::unique_ptr<poppler::document>(poppler::document::load_from_raw_data(
            reinterpret_cast<const char*>(bytes), static_cast<int>(document.input->size())));
    }
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(document.path));
}

std::string utf8Of(const poppler::ustring& text)
{
    poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.data(), bytes.size());
}

struct InfoProperty {
    const char* key;
    const char* name;
    bool date;
};

constexpr std::array kInfoProperties{
    InfoProperty{"Title", "title", false},          InfoProperty{"Author", "author", false},
    InfoProperty{"Subject", "subject", false},      InfoProperty{"Keywords", "keywords", false},
    InfoProperty{"Creator", "creator", false},      InfoProperty{"Producer", "producer", false},
    InfoProperty{"CreationDate", "creation", true}, InfoProperty{"ModDate", "revision", true},
};

void readInformation(Document& document, const poppler::document& pdf)
{
    for (const InfoProperty& property : kInfoProperties) {
        if (property.date) {
            time_t moment = pdf.info_date_t(property.key);
            if (moment != static_cast<time_t>(-1))
                appendUtf8Property(document, property.name, isoDateTimeText(moment));
            continue;
        }
        std::string value = utf8Of(pdf.info_key(property.key));
        // Control characters would break the name: value line.
        std::string clean;
        for (char byte : value)
            clean.push_back(static_cast<unsigned char>(byte) < 0x20 ? ' ' : byte);
        appendUtf8Property(document, property.name, clean);
    }
}

// A page's UTF-16 text as UTF-8 lines: line breaks as "\n", a tab as a space, without the
// control characters that mark nothing a reader sees (the form feed that ends each page among
// them) and without a surrogate that lacks its pair.
std::string lineTextOf(const poppler::ustring& text)
{
    std::string lines;
    lines.reserve(text.size());
    char encoded[kMostUtf8Bytes];
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t unit = text[index];
        if (unit < 0x80 && unit >= 0x20 && unit != 0x7F) {
            lines.push_back(static_cast<char>(unit));
            continue;
        }
        if (isHighSurrogate(unit)) {
            if (index + 1 < text.size() && isLowSurrogate(text[index + 1]))
                lines.append(encoded, encodeUtf8(combineSurrogates(unit, text[++index]), encoded));
            continue;
        }
        if (unit == '\n' || unit == '\t')
            lines.push_back(unit == '\n' ? '\n' : ' ');
        else if (!isLowSurrogate(unit) && !isDroppedControl(unit) && unit != '\r')
            lines.append(encoded, encodeUtf8(unit, encoded));
    }
    return lines;
}

// The text of the next page with text, with its line breaks as "\n" and without the control
// characters that mark nothing a reader sees (the form feed that ends each page among them).
bool loadNextPage(PdfReaderState& state)
{
    while (state.nextPage < state.pageCount) {
        std::unique_ptr<poppler::page> page(state.pdf->create_page(state.nextPage++));
        if (!page)
            continue;
        state.pageText =
            lineTextOf(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
        while (!state.pageText.empty() && state.pageText.back() == '\n')
            state.pageText.pop_back();
        state.pageOffset = 0;
        if (!state.pageText.empty())
            return true;
    }
    return false;
}

// The next line of the page: up to its line break, or as much as the line holds, cut between
// two characters.
int handOutLine(PdfReaderState& state, char* line)
{
    const char* start = state.pageText.data() + state.pageOffset;
    std::size_t rest = state.pageText.size() - state.pageOffset;
    const void* lineBreak = std::memchr(start, '\n', rest);
    std::size_t length = lineBreak ? static_cast<const char*>(lineBreak) - start : rest;
    std::size_t taken = length;
    if (taken > kPdfLineCapacity - 1) {
        taken = utf8BoundaryAtOrBefore(start, length, kPdfLineCapacity - 1);
        if (taken == 0)
            taken = kPdfLineCapacity - 1;
    }
    std::memcpy(line, start, taken);
    line[taken] = 0;
    state.pageOffset += taken;
    if (taken == length && lineBreak)
        ++state.pageOffset;
    return static_cast<int>(taken);
}

}  // namespace

int startPdfReader(Document& document)
{
    if (!document.input)
        return kRefused;
    auto state = std::make_unique<PdfReaderState>();
    state->pdf = loadPdf(document);
    if (!state->pdf) {
        // Not even the library's repairs find a document (a file cut before its trailer, say):
        // its bytes are compressed streams, whose printable copy would be noise.
        std::fprintf(stderr, "%s : unreadable PDF; no text\n", document.path);
        document.noFallBack = true;
    } else if (state->pdf->is_locked()) {
        reportEncryptedInput(document.path);
        document.noFallBack = true;
        state->pdf.reset();
    } else {
        readInformation(document, *state->pdf);
        state->pageCount = state->pdf->pages();
    }
    document.readerState = std::move(state);
    return 0;
}

int readPdfLine(Document& document, char* line)
{
    line[0] = 0;
    PdfReaderState* state = stateOf(document);
    if (!state || !state->pdf)
        return kFailed;
    if (state->pageOffset >= state->pageText.size()) {
        bool hadPage = !state->pageText.empty();
        if (!loadNextPage(*state)) {
            state->pageText.clear();
            // A document without a word of text (scanned pages) gives no printable copy.
            if (!hadPage && state->nextPage >= state->pageCount && !state->betweenPages)
                document.noFallBack = true;
            return kFailed;
        }
        if (state->betweenPages)
            return 0;  // the blank line between two pages
        state->betweenPages = true;
    }
    return handOutLine(*state, line);
}

int closePdfReader(Document& document)
{
    document.readerState.reset();
    return 0;
}

}  // namespace flatdoc
