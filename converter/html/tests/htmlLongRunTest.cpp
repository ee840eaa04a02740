// Runs that no pattern bounds (blanks after a line break, the digits of a reference, a script
// block) pass through a small window without growing it, and the text before them reaches the
// output on the flush schedule while they are passed over. The pages are made as they are read,
// so that a run of many megabytes costs the test no memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/html/htmlScanner.h"
#include "converter/html/htmlToText.h"

namespace {

using namespace flatdoc;
using namespace flatdoc::html;

constexpr std::size_t kRunLength = 8 * 1024 * 1024;
constexpr std::size_t kWindow = 4096;

// A page made of a head, a run of one repeated pattern and a tail.
class GeneratedPage : public ByteSource {
public:
    GeneratedPage(std::string head, std::string pattern, std::size_t runLength, std::string tail)
        : head_(std::move(head)), pattern_(std::move(pattern)), runLength_(runLength),
          tail_(std::move(tail))
    {
    }

    std::size_t read(char* destination, std::size_t count) override
    {
        std::size_t done = 0;
        while (done < count && produced_ < size())
            destination[done++] = byteAt(produced_++);
        return done;
    }

    std::size_t size() const { return head_.size() + runLength_ + tail_.size(); }
    std::size_t produced() const { return produced_; }

private:
    char byteAt(std::size_t offset) const
    {
        if (offset < head_.size())
            return head_[offset];
        offset -= head_.size();
        if (offset < runLength_)
            return pattern_[offset % pattern_.size()];
        return tail_[offset - runLength_];
    }

    std::string head_;
    std::string pattern_;
    std::size_t runLength_;
    std::string tail_;
    std::size_t produced_ = 0;
};

// Keeps the size of the text and its first and last bytes; notes at each flush how much of the
// page had been read.
class SummarySink : public flatdoc::TextSink {
public:
    explicit SummarySink(const GeneratedPage& page) : page_(page) {}
    bool write(std::string_view bytes) override
    {
        size_ += bytes.size();
        start_.append(bytes.substr(0, std::min(bytes.size(), kKept - std::min(kKept, start_.size()))));
        end_.append(bytes);
        if (end_.size() > 2 * kKept)
            end_.erase(0, end_.size() - kKept);
        return true;
    }
    bool flush() override
    {
        flushes_.push_back({size_, page_.produced()});
        return true;
    }
    bool failed() const override { return false; }

    std::size_t size() const { return size_; }
    const std::string& start() const { return start_; }
    std::string end() const { return end_.substr(end_.size() - std::min(end_.size(), kKept)); }
    struct Flush {
        std::size_t textSize;
        std::size_t pageRead;
    };
    const std::vector<Flush>& flushes() const { return flushes_; }

private:
    static constexpr std::size_t kKept = 64;
    const GeneratedPage& page_;
    std::size_t size_ = 0;
    std::string start_;
    std::string end_;
    std::vector<Flush> flushes_;
};

struct LongRunCase {
    const char* name;
    bool utf8;
    std::string head;
    std::string pattern;
    std::string tail;
    std::size_t expectedSize;  // of the text
    std::string expectedStart;
    std::string expectedEnd;
};

void PrintTo(const LongRunCase& runCase, std::ostream* out)
{
    *out << runCase.name;
}

class HtmlLongRun : public testing::TestWithParam<LongRunCase> {};

TEST_P(HtmlLongRun, PassesWithoutGrowingTheWindowAndLosesNothing)
{
    const LongRunCase& run = GetParam();
    GeneratedPage page(run.head, run.pattern, kRunLength, run.tail);
    ByteWindow window(page, kWindow);
    SummarySink sink(page);
    HtmlConverterState state;
    state.sink = &sink;
    state.utf8 = run.utf8;
    convertHtmlText(state, window);
    state.handOn();
    EXPECT_EQ(window.capacity(), kWindow);
    EXPECT_EQ(sink.size(), run.expectedSize);
    EXPECT_EQ(sink.start(), run.expectedStart);
    EXPECT_EQ(sink.end(), run.expectedEnd);
}

std::string caseName(const testing::TestParamInfo<LongRunCase>& info)
{
    return info.param.name;
}

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int index = 0; index < count; ++index)
        result += text;
    return result;
}

INSTANTIATE_TEST_SUITE_P(Runs, HtmlLongRun, testing::Values(
    LongRunCase{"blanksBeforeATagDropped", false, "a\n", " ", "<b>after", 1 + 1 + 5, "a after",
                "a after"},
    LongRunCase{"blanksBeforeTextKept", false, "a\n", " ", "after", 2 + kRunLength + 5,
                "a " + std::string(62, ' '), std::string(59, ' ') + "after"},
    LongRunCase{"blanksAndTabsBeforeATagDropped", true, "a\r\n", std::string(1000, ' ') + "\t",
                "<br>after", 2 + 1 + 5,
                "a\n\nafter", "a\n\nafter"},
    // Changing between space and TAB at every byte, the run is too varied to be held: it is
    // kept as text whatever follows it.
    LongRunCase{"alternatingBlanksKeptAsText", false, "a\r\n", " \t", "<br>after",
                2 + kRunLength + 6, "a\n" + repeated(" \t", 31), repeated(" \t", 29) + "\nafter"},
    LongRunCase{"digitsOfAReferenceAreText", true, "&#", "0", "65;", 2 + kRunLength + 3,
                "&#" + std::string(62, '0'), std::string(61, '0') + "65;"},
    LongRunCase{"scriptSkipped", false, "a<script>", "var x = 1 < 2;", "</script>b", 2, "ab",
                "ab"},
    LongRunCase{"unclosedScriptDropsTheRest", true, "a<script>", "if (a<b) {}", "", 1, "a",
                "a"}),
    caseName);

// The text before a long run reaches the output within the flush interval, not only after the
// run: the clock moves on 30 ms each time it is read.
std::int64_t steppingClock()
{
    static std::int64_t now = 0;
    return now += 30;
}

struct PassedRunCase {
    const char* name;
    std::string opening;
    std::string pattern;
    std::string closing;
};

void PrintTo(const PassedRunCase& runCase, std::ostream* out)
{
    *out << runCase.name;
}

class HtmlPassedRun : public testing::TestWithParam<PassedRunCase> {};

TEST_P(HtmlPassedRun, TextBeforeItReachesTheOutputOnTheSchedule)
{
    const PassedRunCase& run = GetParam();
    const std::string text = "<p>" + std::string(96 * 1024, 'x') + "\n" + run.opening;
    GeneratedPage page(text, run.pattern, 4 * kRunLength, run.closing + "y");
    ByteWindow window(page, kPageWindowSize);
    SummarySink sink(page);
    flatdoc::FlushSchedule schedule(steppingClock);
    HtmlConverterState state;
    state.sink = &sink;
    state.schedule = &schedule;
    convertHtmlText(state, window);
    ASSERT_FALSE(sink.flushes().empty());
    EXPECT_GE(sink.flushes().front().textSize, 96u * 1024);
    EXPECT_LT(sink.flushes().front().pageRead, page.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, HtmlPassedRun, testing::Values(
    PassedRunCase{"script", "<script>", "var x;", "</script>"},
    PassedRunCase{"blanks", "", " ", "<b>"}),
    [](const testing::TestParamInfo<PassedRunCase>& info) { return info.param.name; });

}  // namespace
