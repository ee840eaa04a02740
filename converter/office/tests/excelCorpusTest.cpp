// The corpus's workbooks: each converts, and each that has a reference keeps its words.

#include <gtest/gtest.h>

#include "converter/office/tests/corpusRecall.h"

namespace flatdoc::testing {
namespace {

TEST(ExcelCorpus, EachWorkbookConvertsAndKeepsItsWords)
{
    expectEachKeepsItsWords(".xls", [](const std::filesystem::path& document) {
        // The reference writes each format as shown: fractions, text inside a format, dates
        // month first (here they are ISO 8601, whose zero-padded numbers are other words).
        return document.filename() == "testEXCEL-formats.xls" ? 0.85 : 0.95;
    });
}

}  // namespace
}  // namespace flatdoc::testing
