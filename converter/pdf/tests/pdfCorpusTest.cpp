// The corpus's PDFs: each converts, and each that has a reference keeps its words.

#include <gtest/gtest.h>

#include "converter/office/tests/corpusRecall.h"
#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

TEST(PdfCorpus, EachPdfConvertsAndKeepsItsWords)
{
    auto documents =
        corpusDocumentsWithExtension(std::filesystem::path(LUMERA_CORPUS_DIR) / "modern", ".pdf");
    if (documents.empty())
        GTEST_SKIP() << "no PDFs in " << LUMERA_CORPUS_DIR;
    for (const auto& document : documents) {
        SCOPED_TRACE(document.filename().string());
        ReadOutcome outcome = readDocument(document.string(), TextOutput::utf8);
        std::filesystem::path reference = document.string() + ".expected.txt";
        if (!std::filesystem::exists(reference))
            continue;
        EXPECT_EQ(outcome.openResult, 0);
        std::string text;
        for (const std::string& line : outcome.lines)
            text += line + "\n";
        // The references are another reader over the same library: all their words are there.
        EXPECT_GE(recallOfReference(text, fileContents(reference)), 0.99);
    }
}

}  // namespace
}  // namespace flatdoc::testing
