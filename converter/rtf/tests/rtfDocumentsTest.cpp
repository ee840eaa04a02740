// Whole documents: the fixtures made for this reader, and the RTF files of the shared corpus.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

fs::path fixture(const char* name)
{
    return fs::path(LUMERA_TEST_SOURCE_DIR) / "tests" / "fixtures" / name;
}

// The text with every run of spaces made one space and the ends trimmed.
std::string collapseSpaces(const std::string& text)
{
    std::string collapsed;
    for (char character : text) {
        if (character == ' ' && (collapsed.empty() || collapsed.back() == ' '))
            continue;
        collapsed += character;
    }
    if (!collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
    return collapsed;
}

TEST(RtfFixtures, TableCellsStayApart)
{
    RtfReading reading = readRtfFile(fixture("table-cells.rtf"));
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(collapseSpaces(joinLines(reading.lines)),
              "Fruit prices Apple three Pear five End of table");
}

TEST(RtfFixtures, HyperlinkTextAndManualLineBreak)
{
    RtfReading reading = readRtfFile(fixture("hyperlink-and-line-break.rtf"));
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(collapseSpaces(joinLines(reading.lines)),
              "Visit our website today. Second line with caf\xE9 and na\xEFve.");
}

TEST(RtfFixtures, DocumentPropertiesFromTheInformationGroup)
{
    RtfReading reading = readRtfFile(fixture("document-properties.rtf"));
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(collapseSpaces(joinLines(reading.lines)), "Sales rose in the north.");
    ASSERT_GE(reading.properties.size(), 3u);
    EXPECT_EQ(reading.properties[0], std::make_pair(std::u16string(u"title"),
                                                    std::u16string(u"Quarterly Report")));
    EXPECT_EQ(reading.properties[1], std::make_pair(std::u16string(u"keywords"),
                                                    std::u16string(u"sales, north")));
    EXPECT_EQ(reading.properties[2], std::make_pair(std::u16string(u"author"),
                                                    std::u16string(u"Ann Example")));
}

TEST(RtfFixtures, HandWrittenInformationGroup)
{
    RtfReading reading = readRtfFile(fixture("info-group.rtf"));
    ASSERT_EQ(reading.openResult, 0);
    EXPECT_EQ(reading.lines, (Lines{"  Agenda item ", " "}));
    using Property = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(reading.properties,
              (std::vector<Property>{{u"title", u"Minutes"},
                                     {u"author", u"Bob"},
                                     {u"company", u"Acme"},
                                     {u"creation", u"year 2021 month 7 day 4 9 h 15 min "},
                                     {u"revision", u"year 2022 month 1 day 2 3 h 4 min 5 sec"},
                                     {u"number of pages", u"2"}}));
}

TEST(RtfFixtures, NestedGroups)
{
    RtfReading reading = readRtfFile(fixture("nested-groups.rtf"));
    EXPECT_EQ(reading.lines, (Lines{"  Outer inner innermost back ", " Four levels ", " "}));
}

TEST(RtfFixtures, UnicodeFallbacks)
{
    RtfReading reading = readRtfFile(fixture("unicode-fallbacks.rtf"));
    EXPECT_EQ(reading.lines,
              (Lines{" don?t \x93quoted\x94 caf\xE9 na\xEFve ", "  done ", " "}));
}

// A picture's binary data holds braces and a backslash; none of it reaches the text.
TEST(RtfFixtures, BinaryData)
{
    RtfReading reading = readRtfFile(fixture("binary-data.rtf"));
    EXPECT_EQ(reading.lines, (Lines{"Before After ", " "}));
}

// Words of plain ASCII letters, at least four long, lower-cased, as a set. A word that holds a
// byte from 0x80 up is left out: the reference is UTF-8, our text keeps the document's bytes.
std::set<std::string> asciiWords(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    bool holdsOtherBytes = false;
    for (char character : text + " ") {
        auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x80) {
            holdsOtherBytes = true;
        } else if (std::isalpha(byte)) {
            word += static_cast<char>(std::tolower(byte));
        } else {
            if (word.size() >= 4 && !holdsOtherBytes)
                words.insert(word);
            word.clear();
            holdsOtherBytes = false;
        }
    }
    return words;
}

std::string readWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Share of the words of `wanted` that `text` also holds.
double shareOfWords(const std::string& wanted, const std::string& text)
{
    std::set<std::string> expected = asciiWords(wanted);
    std::set<std::string> found = asciiWords(text);
    if (expected.empty())
        return 1.0;
    std::size_t present = std::count_if(expected.begin(), expected.end(),
                                        [&](const std::string& word) { return found.count(word); });
    return static_cast<double>(present) / static_cast<double>(expected.size());
}

std::vector<fs::path> corpusRtfFiles()
{
    std::vector<fs::path> files;
    fs::path folder = fs::path(LUMERA_CORPUS_DIR) / "tika";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".rtf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The reference is LibreOffice's reading, which differs from ours in details (dashes, quotes,
// hidden text), so a few of its words may be missing; most must be there.
constexpr double kLeastShareOfReferenceWords = 0.9;

TEST(RtfCorpus, EveryDocumentGivesTextHoldingTheReferenceWords)
{
    std::vector<fs::path> files = corpusRtfFiles();
    if (files.empty())
        GTEST_SKIP() << "no RTF documents in " << LUMERA_CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        RtfReading reading = readRtfFile(file);
        ASSERT_EQ(reading.openResult, 0);
        std::string text = joinLines(reading.lines);
        fs::path reference = file;
        reference += ".expected.txt";
        // Without a reference the document holds no text to find (only a picture, say).
        if (!fs::exists(reference))
            continue;
        EXPECT_NE(collapseSpaces(text), "");
        double share = shareOfWords(readWholeFile(reference), text);
        std::printf("%-40s %5.1f %% of the reference's words\n",
                    file.filename().string().c_str(), 100.0 * share);
        EXPECT_GE(share, kLeastShareOfReferenceWords);
    }
}

}  // namespace
}  // namespace flatdoc::testing
