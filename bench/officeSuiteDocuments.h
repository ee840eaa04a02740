#pragma once
// Word, PowerPoint and Excel files and PDFs written by a real office suite: LibreOffice, when it
// is installed.
// Each is made once from generated text and kept in a cache folder, since a conversion of tens of
// megabytes takes the suite minutes.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct OfficeSuiteDocument {
    std::string format;       // "word", "powerpoint", "spreadsheet" or "pdf"
    std::string description;  // what the file holds
    std::filesystem::path path;
};

// The documents found in `cache`, after making the missing ones when `soffice` is on the path
// (progress on standard error). Empty when there are none and no suite to make them.
std::vector<OfficeSuiteDocument> officeSuiteDocuments(const std::filesystem::path& cache);

}  // namespace bench
