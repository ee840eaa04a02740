#include "bench/documentGenerators.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace bench {

namespace {

// Paragraphs of 8-bit text with the control bytes a Word document holds: tabs, cell ends,
// field markers and paragraph marks.
std::string makeWordText(std::size_t bytes)
{
    static const char* const kWords[] = {"quarterly", "report", "revenue", "grew", "in",
                                         "every",     "region", "while",   "costs", "stayed",
                                         "flat",      "and",    "the",     "team"};
    std::string text;
    text.reserve(bytes + 64);
    std::size_t word = 0;
    while (text.size() < bytes) {
        for (int i = 0; i < 40 && text.size() < bytes; ++i, ++word) {
            text += kWords[word % std::size(kWords)];
            text += (word % 17 == 5) ? '\t' : (word % 29 == 7) ? '\x07' : ' ';
        }
        text += (word % 5 == 0) ? "\x13 PAGE \x14" "7\x15\r" : "\r";
    }
    return text;
}

}  // namespace

std::string makeLargeWord(std::size_t bytes)
{
    using namespace flatdoc::testing;
    Bytes document = makeWordDocument(bytesOf(makeWordText(bytes)));
    return {document.begin(), document.end()};
}

}  // namespace bench
