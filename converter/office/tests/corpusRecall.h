#pragma once
// How much of a reference reading a reader's text holds: the share of the reference's words
// (runs of letters and digits, ASCII lower-cased; any byte of a UTF-8 character counts as a
// letter) that occur somewhere in the text.

#include <filesystem>
#include <string>
#include <vector>

namespace flatdoc::testing {

double recallOfReference(const std::string& text, const std::string& reference);

// The corpus's documents whose extension is `extension` (lower case, with its dot), in order.
std::vector<std::filesystem::path> corpusDocumentsWithExtension(const std::filesystem::path& root,
                                                                const std::string& extension);

std::string fileContents(const std::filesystem::path& path);

}  // namespace flatdoc::testing
