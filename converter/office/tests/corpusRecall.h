#pragma once
// How much of a reference reading a reader's text holds: the share of the reference's words
// (runs of letters and digits, ASCII lower-cased; any byte of a UTF-8 character counts as a
// letter) that occur somewhere in the text.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace flatdoc::testing {

double recallOfReference(const std::string& text, const std::string& reference);

// The corpus's documents whose extension is `extension` (lower case, with its dot), in order.
std::vector<std::filesystem::path> corpusDocumentsWithExtension(const std::filesystem::path& root,
                                                                const std::string& extension);

std::string fileContents(const std::filesystem::path& path);

// Reads each corpus document (below the corpus's "modern" folder) with `extension` as UTF-8, and
// for each that has a reference reading expects it to open and its text to keep at least the
// share of the reference's words that `floor` gives for it. Skips the test without any.
void expectEachKeepsItsWords(const std::string& extension,
                             const std::function<double(const std::filesystem::path&)>& floor);

}  // namespace flatdoc::testing
