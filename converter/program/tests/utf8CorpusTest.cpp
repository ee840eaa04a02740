// The public corpus read with and without decoding: with it, each format finds more of the
// reference's words (LibreOffice's reading, in UTF-8) than the best peer converters, and a file
// that a reader reads loses no word that the default mode found.

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/program/conversion.h"
#include "converter/program/documentInterface.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::ConversionMode;
using flatdoc::TextOutput;

using WordCounts = std::map<std::string, int>;

// Words as runs of letters and digits, lower-cased; soft hyphens are left out, as a reader does.
// Bytes that are not UTF-8 count as Windows-1252 letters would: they end no word.
WordCounts wordsOf(const std::string& text)
{
    WordCounts words;
    std::string word;
    auto finish = [&] {
        if (!word.empty())
            ++words[word];
        word.clear();
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        std::int32_t start = at;
        UChar32 character = 0;
        U8_NEXT(bytes, at, length, character);
        if (character == 0xAD)
            continue;
        if (character < 0) {
            word.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
        } else if (u_isalnum(character) || u_hasBinaryProperty(character, UCHAR_ALPHABETIC)) {
            char encoded[4];
            std::int32_t size = 0;
            U8_APPEND_UNSAFE(encoded, size, u_tolower(character));
            word.append(encoded, static_cast<std::size_t>(size));
        } else {
            finish();
        }
    }
    finish();
    return words;
}

// Share of the reference's words (counted with their repeats) that the text holds.
double recall(const WordCounts& reference, const WordCounts& text)
{
    int wanted = 0;
    int found = 0;
    for (const auto& [word, count] : reference) {
        wanted += count;
        auto in = text.find(word);
        found += in == text.end() ? 0 : std::min(count, in->second);
    }
    return wanted == 0 ? 1.0 : static_cast<double>(found) / wanted;
}

std::string readWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string convert(const fs::path& path, TextOutput textOutput)
{
    auto input = flatdoc::ByteStream::open(path.c_str());
    flatdoc::MemorySink output;
    flatdoc::MemorySink properties;
    ::testing::internal::CaptureStderr();
    flatdoc::convertDocument(path.filename().c_str(), input.get(),
                             {ConversionMode::text, textOutput}, output, properties);
    ::testing::internal::GetCapturedStderr();
    return output.text();
}

// True when one of the readers takes the file and gives a line of text (the others reach the
// printable copy or HTML).
bool readerTakes(const fs::path& path)
{
    flatdoc::Document document;
    ::testing::internal::CaptureStderr();
    bool taken = flatdoc::openDocument(path.c_str(), document) == 0;
    bool gaveText = false;
    std::vector<char> line(flatdoc::kLineBufferSize);
    while (taken && !gaveText && flatdoc::readDocumentLine(document, line.data()) >= 0)
        gaveText = line[0] != 0;
    flatdoc::closeDocument(document);
    ::testing::internal::GetCapturedStderr();
    return gaveText;
}

std::string formatOf(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension == ".htm")
        return ".html";
    if (extension == ".pps")
        return ".ppt";
    return extension;
}

bool onlyDigits(const std::string& word)
{
    return std::all_of(word.begin(), word.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

TEST(Utf8Corpus, EachFormatFindsMoreWordsThanItsBestPeer)
{
    // The best Debian converters' mean recall on this corpus, and a point above.
    const std::map<std::string, double> kLeastMeanRecall{
        {".html", 0.92}, {".rtf", 0.88}, {".doc", 0.90}, {".ppt", 0.82}};
    std::map<std::string, std::vector<double>> recalls;
    for (const char* folder : {"poi", "tika"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(LUMERA_CORPUS_DIR) / folder, error)) {
            fs::path path = entry.path();
            fs::path reference = path;
            reference += ".expected.txt";
            std::string format = formatOf(path);
            if (!kLeastMeanRecall.count(format) || !fs::exists(reference))
                continue;
            SCOPED_TRACE(path.filename().string());
            WordCounts wanted = wordsOf(readWholeFile(reference));
            WordCounts plain = wordsOf(convert(path, TextOutput::documentBytes));
            WordCounts decoded = wordsOf(convert(path, TextOutput::utf8));
            recalls[format].push_back(recall(wanted, decoded));
            // A word of digits that the default mode found may have been the low bytes of other
            // characters; a file that no reader takes is copied with whatever its bytes spell.
            if (!readerTakes(path))
                continue;
            for (const auto& [word, count] : wanted)
                if (plain.count(word) && !decoded.count(word) && !onlyDigits(word))
                    ADD_FAILURE() << "lost the word " << word;
        }
    }
    if (recalls.empty())
        GTEST_SKIP() << "no corpus in " << LUMERA_CORPUS_DIR;
    for (const auto& [format, values] : recalls) {
        double mean = 0;
        for (double value : values)
            mean += value / static_cast<double>(values.size());
        std::printf("%-6s %5.1f %% of the reference's words over %zu files\n", format.c_str(),
                    100.0 * mean, values.size());
        EXPECT_GE(mean, kLeastMeanRecall.at(format)) << format;
    }
}

}  // namespace
