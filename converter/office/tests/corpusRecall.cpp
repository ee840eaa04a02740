/*
 * Scores extracted text against a reference by splitting both into words and looking up each
 * reference word in the set of extracted ones. The corpus check gathers matching files in sorted
 * order, reads each, and compares its joined lines with the ".expected.txt" file beside it. The
 * caller supplies the lowest accepted share per document, and a document without a reference is
 * read but not scored.
 */
#include "converter/office/tests/corpusRecall.h"

#include "converter/office/tests/officeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace flatdoc::testing {

namespace {

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise never be stored.
    for (char c : text + " ") {
        auto byte = static_cast<unsigned char>(c);
        // Multi-byte punctuation joins words too: a curly quote stays attached to the word it
        // touches, while "3.5" splits into "3" and "5".
        if (byte >= 0x80 || std::isalnum(byte)) {
            word.push_back(static_cast<char>(std::tolower(byte)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace

// Repeats in the reference count each time, but one occurrence in the text satisfies them all: "a
// a b" against "a" gives 2/3.
double recallOfReference(const std::string& text, const std::string& reference)
{
    std::vector<std::string> ours = wordsOf(text);
    std::unordered_set<std::string> found(ours.begin(), ours.end());
    std::vector<std::string> wanted = wordsOf(reference);
    if (wanted.empty())
        return 1.0;
    auto hits = std::count_if(wanted.begin(), wanted.end(),
                              [&](const std::string& word) { return found.count(word) > 0; });
    return static_cast<double>(hits) / static_cast<double>(wanted.size());
}

std::vector<std::filesystem::path> corpusDocumentsWithExtension(const std::filesystem::path& root,
                                                                const std::string& extension)
{
    std::vector<std::filesystem::path> documents;
    // The directory iterator throws on a missing folder; an empty list lets the caller skip
    // instead.
    if (!std::filesystem::is_directory(root))
        return documents;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string found = item.path().extension().string();
        std::transform(found.begin(), found.end(), found.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (item.is_regular_file() && found == extension)
            documents.push_back(item.path());
    }
    // Directory iteration has no specified order.
    std::sort(documents.begin(), documents.end());
    return documents;
}

std::string fileContents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectEachKeepsItsWords(const std::string& extension,
                             const std::function<double(const std::filesystem::path&)>& floor)
{
    auto documents = corpusDocumentsWithExtension(std::filesystem::path(LUMERA_CORPUS_DIR) / "modern",
                                                  extension);
    if (documents.empty())
        GTEST_SKIP() << "no " << extension << " documents in " << LUMERA_CORPUS_DIR;
    for (const auto& document : documents) {
        SCOPED_TRACE(document.filename().string());
        ReadOutcome outcome = readDocument(document.string(), TextOutput::utf8);
        std::filesystem::path reference = document.string() + ".expected.txt";
        if (!std::filesystem::exists(reference))
            continue;
        EXPECT_EQ(outcome.openResult, 0);
        std::string text;
        // The line break keeps the last word of one line from merging with the first of the next.
        for (const std::string& line : outcome.lines)
            text += line + "\n";
        EXPECT_GE(recallOfReference(text, fileContents(reference)), floor(document));
    }
}

}  // namespace flatdoc::testing
