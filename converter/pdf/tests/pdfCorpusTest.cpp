// The corpus's PDFs: each converts, and each that has a reference keeps its words.

#include <gtest/gtest.h>

#include "converter/office/tests/corpusRecall.h"

namespace flatdoc::testing {
namespace {

TEST(PdfCorpus, EachPdfConvertsAndKeepsItsWords)
{
    // The references are another reader over the same library: all their words are there.
    expectEachKeepsItsWords(".pdf", [](const std::filesystem::path&) { return 0.99; });
}

}  // namespace
}  // namespace flatdoc::testing
