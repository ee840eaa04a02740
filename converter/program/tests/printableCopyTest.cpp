#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../printableCopy.h"

namespace {

namespace fs = std::filesystem;

std::string keep(std::string bytes)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    bytes.resize(flatdoc::keepPrintableBytes(data, bytes.size()));
    return bytes;
}

TEST(KeepPrintableBytes, KeepsAsciiAndLineBreaksOnly)
{
    EXPECT_EQ(keep("Hello, World!~ "), "Hello, World!~ ");
    EXPECT_EQ(keep("a\tb"), "ab");
    EXPECT_EQ(keep("line\r\nnext\n"), "line\r\nnext\n");
    EXPECT_EQ(keep(std::string("a\0b\x7F\x80\xE9\xFFz", 8)), "abz");
    EXPECT_EQ(keep("\x01\x0B\x0C\x1F"), "");
}

class CopyPrintableText : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("printable-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    static void write(const std::string& target, const std::string& bytes)
    {
        std::ofstream(target, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& source)
    {
        std::ifstream stream(source, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }
    fs::path folder_;
};

TEST_F(CopyPrintableText, CopiesAcrossBlockBoundaries)
{
    for (std::size_t size : {std::size_t{4096}, std::size_t{4097}, std::size_t{3 * 4096 + 5}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t index = 0; index < size; ++index)
            bytes.push_back(index % 2 ? 'x' : '\x01');
        write(path("in.bin"), bytes);
        flatdoc::copyPrintableText(path("in.bin").c_str(), path("out.txt").c_str());
        EXPECT_EQ(read(path("out.txt")), std::string(size / 2, 'x'));
    }
}

TEST_F(CopyPrintableText, MissingInputLeavesOutputUntouched)
{
    write(path("out.txt"), "earlier");
    flatdoc::copyPrintableText(path("missing").c_str(), path("out.txt").c_str());
    EXPECT_EQ(read(path("out.txt")), "earlier");
}

}  // namespace
