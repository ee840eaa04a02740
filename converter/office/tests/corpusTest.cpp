// Real Word documents and presentations from the shared corpus: each converts without a fault,
// and where a reference reading exists, enough of its words appear in the reader's lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "converter/program/flatdocCommandLine.h"
#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

namespace fs = std::filesystem;

// Lower-case runs of ASCII letters and digits.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) {
            word.push_back(static_cast<char>(std::tolower(byte)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Share of the reference's words that the reader's lines contain.
double recallOf(const std::vector<std::string>& lines, const fs::path& reference)
{
    std::string ours;
    for (const std::string& line : lines)
        ours += line + "\n";
    std::vector<std::string> oursWords = wordsOf(ours);
    std::set<std::string> found(oursWords.begin(), oursWords.end());
    std::vector<std::string> wanted = wordsOf(contentsOf(reference));
    if (wanted.empty())
        return 1.0;
    auto hits = std::count_if(wanted.begin(), wanted.end(),
                              [&](const std::string& w) { return found.count(w) > 0; });
    return static_cast<double>(hits) / static_cast<double>(wanted.size());
}

// Files checked by hand: the share of reference words the reader must keep recovering.
// Only words of ASCII letters and digits count, since the reader gives 8-bit text and the
// references are UTF-8. Files not listed still come out wrong, for reasons of their format.
const std::map<std::string, double> kRecallFloors = {
    {"poi/41071.ppt", 0.95},
    {"poi/47304.doc", 0.95},
    {"poi/49648.ppt", 0.95},
    {"poi/Bug46220.doc", 0.95},
    {"poi/Bug47742.doc", 0.95},
    {"poi/GaiaTest.doc", 0.95},
    {"poi/HeaderFooterUnicode.doc", 0.95},
    {"poi/Lists.doc", 0.95},
    {"poi/ProblemExtracting.doc", 0.95},
    {"poi/SampleDoc.doc", 0.95},
    {"poi/ThreeColHeadFoot.doc", 0.95},
    {"poi/WithLinks.ppt", 0.95},
    {"poi/Word6.doc", 0.95},
    {"poi/Word95.doc", 0.95},
    {"poi/basic_test_ppt_file.ppt", 0.95},
    {"poi/br.com.tvcamboriu.www_pps_Pensar_5b1_5d.ppt", 0.95},
    {"poi/bullets.ppt", 0.95},
    {"poi/capitalized.doc", 0.95},
    {"poi/documentProperties.doc", 0.95},
    {"poi/empty_textbox.ppt", 0.95},
    {"poi/hyperlink.doc", 0.95},
    {"poi/incorrect_slide_order.ppt", 0.95},
    {"poi/innertable.doc", 0.95},
    {"poi/next_test_ppt_file.ppt", 0.95},
    {"poi/simple-table.doc", 0.95},
    {"poi/simple.doc", 0.95},
    {"poi/test2.doc", 0.95},
    {"poi/text_shapes.ppt", 0.95},
    {"poi/with_textbox.ppt", 0.95},
    {"poi/word2.doc", 0.95},
    {"tika/testComment.doc", 0.95},
    {"tika/testControlCharacters.doc", 0.95},
    {"tika/testOptionalHyphen.doc", 0.95},
    {"tika/testOptionalHyphen.ppt", 0.95},
    {"tika/testPPT.ppt", 0.95},
    {"tika/testPPT_groups.ppt", 0.95},
    {"tika/testPPT_various.ppt", 0.95},
    {"tika/testWORD.doc", 0.95},
    {"tika/testWORD6.doc", 0.95},
    {"tika/testWORD_features.doc", 0.95},
    {"tika/testWORD_no_format.doc", 0.95},
    {"tika/testWORD_numbered_list.doc", 0.95},
    {"tika/testWORD_specialControlCharacter1415.doc", 0.95},
    {"tika/testWORD_various.doc", 0.95},
    {"poi/SampleShow.ppt", 0.9},
    {"poi/simple-list.doc", 0.9},
    {"poi/test-fields.doc", 0.9},
    {"poi/test.doc", 0.9},
    // Comments sit in containers of a non-zero instance, which are skipped.
    {"poi/WithComments.ppt", 0.6},
    {"tika/testComment.ppt", 0.7},
    // The reference writes each footnote number glued to its word.
    {"poi/footnote.doc", 0.5},
    {"poi/endingnote.doc", 0.6},
};

std::vector<fs::path> corpusDocuments()
{
    std::vector<fs::path> documents;
    for (const char* folder : {"poi", "tika"}) {
        fs::path root = fs::path(LUMERA_CORPUS_DIR) / folder;
        if (!fs::is_directory(root))
            continue;
        for (const auto& item : fs::directory_iterator(root)) {
            std::string extension = item.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (extension == ".doc" || extension == ".ppt")
                documents.push_back(item.path());
        }
    }
    std::sort(documents.begin(), documents.end());
    return documents;
}

TEST(Corpus, EachDocumentConvertsAndKeepsItsWords)
{
    std::vector<fs::path> documents = corpusDocuments();
    if (documents.empty())
        GTEST_SKIP() << "no corpus in " << LUMERA_CORPUS_DIR;
    fs::path output = fs::path(::testing::TempDir()) / "corpus-output.txt";
    for (const fs::path& document : documents) {
        std::string name = document.parent_path().filename().string() + "/" +
                           document.filename().string();
        SCOPED_TRACE(name);
        // The whole command line, fall-back included.
        std::string input = document.string();
        std::string outputPath = output.string();
        const char* arguments[] = {input.c_str(), outputPath.c_str()};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runFlatdoc(arguments), 0);
        ::testing::internal::GetCapturedStderr();

        // The reader alone.
        ReadOutcome outcome = readDocument(input);
        fs::path reference = document.string() + ".expected.txt";
        std::ostringstream row;
        row << std::left << std::setw(52) << name << " open " << std::setw(3) << outcome.openResult
            << " lines " << std::setw(5) << outcome.lines.size();
        if (fs::exists(reference)) {
            double recall = recallOf(outcome.lines, reference);
            row << " recall " << std::fixed << std::setprecision(2) << recall;
            if (auto floor = kRecallFloors.find(name); floor != kRecallFloors.end()) {
                EXPECT_GE(recall, floor->second);
            }
        }
        std::cout << row.str() << "\n";
    }
    fs::remove(output);
}

}  // namespace
}  // namespace flatdoc::testing
