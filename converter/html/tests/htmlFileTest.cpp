#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../htmlToText.h"

namespace {

namespace fs = std::filesystem;

class HtmlFile : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("html-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    fs::path folder_;
};

TEST_F(HtmlFile, ConvertsPagesWithEitherCaseOfExtension)
{
    for (const char* name : {"page.htm", "page.HTML", "page.Htm"}) {
        SCOPED_TRACE(name);
        std::string input = write(name, "<p>Hi</p>");
        std::string output = (folder_ / "out.txt").string();
        EXPECT_TRUE(flatdoc::convertHtmlFile(input.c_str(), output.c_str()));
        EXPECT_EQ(read(output), "\n\nHi\n");
    }
}

TEST_F(HtmlFile, RefusesOtherNamesAndMissingInputs)
{
    std::string output = (folder_ / "out.txt").string();
    std::string text = write("page.txt", "<p>Hi</p>");
    EXPECT_FALSE(flatdoc::convertHtmlFile(text.c_str(), output.c_str()));
    EXPECT_FALSE(flatdoc::convertHtmlFile((folder_ / "missing.htm").c_str(), output.c_str()));
    EXPECT_FALSE(flatdoc::convertHtmlFile(write("page.html.bak", "x").c_str(), output.c_str()));
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(HtmlFile, PageOfTagsOnlyGivesEmptyOutputAndSucceeds)
{
    std::string input = write("tags.html", "<html><body></body></html>");
    std::string output = write("out.txt", "old contents");
    EXPECT_TRUE(flatdoc::convertHtmlFile(input.c_str(), output.c_str()));
    EXPECT_EQ(read(output), "");
}

TEST_F(HtmlFile, UnwritableOutputStillCountsAsConverted)
{
    std::string input = write("page.htm", "x");
    std::string output = (folder_ / "no-such-folder" / "out.txt").string();
    EXPECT_TRUE(flatdoc::convertHtmlFile(input.c_str(), output.c_str()));
}

}  // namespace
