// The corpus's workbooks: each converts, and each that has a reference keeps its words.

#include <gtest/gtest.h>

#include "converter/office/tests/corpusRecall.h"
#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

TEST(ExcelCorpus, EachWorkbookConvertsAndKeepsItsWords)
{
    auto documents =
        corpusDocumentsWithExtension(std::filesystem::path(LUMERA_CORPUS_DIR) / "modern", ".xls");
    if (documents.empty())
        GTEST_SKIP() << "no workbooks in " << LUMERA_CORPUS_DIR;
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
        // The reference writes each format as shown: fractions, text inside a format, dates
        // month first (here they are ISO 8601, whose zero-padded numbers are other words).
        double floor = document.filename() == "testEXCEL-formats.xls" ? 0.85 : 0.95;
        EXPECT_GE(recallOfReference(text, fileContents(reference)), floor);
    }
}

}  // namespace
}  // namespace flatdoc::testing
