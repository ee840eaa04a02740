#include <gtest/gtest.h>

#include <string>

#include "converter/html/htmlScanner.h"
#include "converter/html/htmlToText.h"

namespace {

using flatdoc::ByteStream;
using flatdoc::MemorySink;

std::span<const unsigned char> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string convertInput(const std::string& page)
{
    auto input = ByteStream::overMemory(bytesOf(page));
    MemorySink output;
    EXPECT_TRUE(flatdoc::convertHtmlInput(*input, output));
    return output.text();
}

// Accepts a fixed number of bytes, then fails, as a full disk does.
class FillingSink : public flatdoc::TextSink {
public:
    explicit FillingSink(std::size_t room) : room_(room) {}
    bool write(std::string_view bytes) override
    {
        if (full_ || bytes.size() > room_)
            full_ = true;
        else
            room_ -= bytes.size();
        ++writes_;
        return !full_;
    }
    bool flush() override { return !full_; }
    bool failed() const override { return full_; }
    int writes() const { return writes_; }

private:
    std::size_t room_;
    bool full_ = false;
    int writes_ = 0;
};

TEST(HtmlInput, ConvertsThePageUpToItsFirstNul)
{
    EXPECT_EQ(convertInput("<p>Hi</p>"), "\n\nHi\n");
    EXPECT_EQ(convertInput(std::string("<p>Hi\0</p>", 10)), "\n\nHi");
    EXPECT_EQ(convertInput("<html><body></body></html>"), "");
}

// The result is handed on in pieces while the scan goes: the bytes are those of the whole page
// converted at once, wherever a piece ends (inside a long run of text, after a line break that
// the next piece's first byte looks back at).
TEST(HtmlInput, ResultInPiecesEqualsTheWholeResult)
{
    std::string page;
    for (int item = 0; item < 100000; ++item)
        page += "<li>item " + std::to_string(item) + "\nnext &amp; <!-- note -->\r\n";
    page += std::string(200000, 'x') + "\n<p>end";
    std::string whole = flatdoc::convertHtmlPage(page);
    ASSERT_GT(whole.size(), 3 * flatdoc::html::kHtmlOutputPiece);
    EXPECT_EQ(convertInput(page), whole);
}

TEST(HtmlInput, StopsAtTheFirstFailedWrite)
{
    std::string page;
    for (int paragraph = 0; paragraph < 100000; ++paragraph)
        page += "<p>paragraph of text</p>";
    auto input = ByteStream::overMemory(bytesOf(page));
    FillingSink output(100000);
    EXPECT_TRUE(flatdoc::convertHtmlInput(*input, output));
    EXPECT_TRUE(output.failed());
    EXPECT_LE(output.writes(), 4);
}

}  // namespace
