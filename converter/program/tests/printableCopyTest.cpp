#include <gtest/gtest.h>

#include <string>

#include "../printableCopy.h"

namespace {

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

std::string copyOf(const std::string& bytes)
{
    auto input = flatdoc::ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    flatdoc::MemorySink output;
    flatdoc::FlushSchedule schedule(flatdoc::coarseMonotonicMilliseconds);
    flatdoc::copyPrintableText(*input, output, schedule);
    return output.text();
}

TEST(CopyPrintableText, CopiesAcrossBlockBoundaries)
{
    for (std::size_t size : {std::size_t{4096}, std::size_t{4097}, std::size_t{3 * 4096 + 5}}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (std::size_t index = 0; index < size; ++index)
            bytes.push_back(index % 2 ? 'x' : '\x01');
        EXPECT_EQ(copyOf(bytes), std::string(size / 2, 'x'));
    }
}

}  // namespace
