#pragma once
// Small PDF files written by the tests: pages of lines of text in a standard font, with the
// cross-reference table that locates their objects.

#include <string>
#include <vector>

namespace flatdoc::testing {

struct PdfOptions {
    std::string info;     // the document information dictionary's entries, e.g. "/Title (A)"
    std::string encrypt;  // the encryption dictionary's entries; empty for none
    int fontSize = 12;
    int pageWidth = 612;
};

// One page for each entry of `pages`, each line of an entry a line of the page.
std::string makePdf(const std::vector<std::vector<std::string>>& pages,
                    const PdfOptions& options = {});

}  // namespace flatdoc::testing
