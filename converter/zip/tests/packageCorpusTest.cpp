// The corpus's modern documents, scored against the references beside them: the mean word
// recall of each package format stays at what the readers reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/program/conversion.h"
#include "converter/program/tests/wordRecall.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What each format's mean recall must stay above. Where the references hold text the readers
// leave out by design (deleted text of tracked changes; numbers as a sheet formats them rather
// than as stored), the figure is below the goal.
const std::map<std::string, double> kFloors{
    {".docx", 0.97}, {".xlsx", 0.94}, {".pptx", 0.96}, {".odt", 0.99},
    {".ods", 0.95},  {".odp", 0.98},  {".epub", 0.99},
};

TEST(PackageCorpus, MeanWordRecallPerFormat)
{
    fs::path corpus = fs::path(LUMERA_CORPUS_DIR) / "modern";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    std::map<std::string, std::pair<double, int>> recall;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        fs::path reference = entry.path().string() + ".expected.txt";
        if (!kFloors.count(extension) || !fs::exists(reference))
            continue;
        auto input = flatdoc::ByteStream::open(entry.path().c_str());
        ASSERT_TRUE(input);
        flatdoc::MemorySink output;
        flatdoc::MemorySink properties;
        flatdoc::ConversionOptions options;
        options.textOutput = flatdoc::TextOutput::utf8;
        ::testing::internal::CaptureStderr();
        flatdoc::convertDocument(entry.path().c_str(), input.get(), options, output, properties);
        ::testing::internal::GetCapturedStderr();
        auto score = flatdoc::recall::scoreWords(readFile(reference), output.text());
        recall[extension].first += score.recall();
        ++recall[extension].second;
    }
    for (const auto& [extension, floor] : kFloors) {
        auto [sum, count] = recall[extension];
        if (count == 0)
            continue;
        double mean = sum / count;
        RecordProperty(extension.substr(1), std::to_string(mean));
        EXPECT_GE(mean, floor) << extension << " over " << count << " documents";
    }
}

}  // namespace
