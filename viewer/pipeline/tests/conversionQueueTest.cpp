// The conversion queue: arrival order, the files the user asks for first, and files that need
// no run any more passed over when their turn comes.
#include "viewer/pipeline/ConversionQueue.h"
#include "viewer/pipeline/pipelineConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumera::pipeline {
namespace {

class ConversionQueueTest : public testing::Test {
protected:
    std::set<std::u16string> done;  // paths that need no run any more
    ConversionQueue queue{[this](const std::u16string& path) { return done.count(path) == 0; }};

    std::vector<std::u16string> takeAll()
    {
        std::vector<std::u16string> taken;
        std::u16string path;
        while (queue.takeNext(path)) {
            taken.push_back(path);
        }
        return taken;
    }
};

TEST_F(ConversionQueueTest, PathsEqualWithoutRegardToCaseAreQueuedOnce)
{
    EXPECT_TRUE(queue.queue(u"\\a.doc"));
    EXPECT_TRUE(queue.queue(u"\\A.DOC"));
    EXPECT_EQ(queue.queuedCount(), 1);
    EXPECT_EQ(takeAll(), std::vector<std::u16string>{u"\\a.doc"});
}

TEST_F(ConversionQueueTest, FilesAreTakenInArrivalOrderAndAskedForOnesFirst)
{
    for (const char16_t* path : {u"\\1", u"\\2", u"\\3"}) {
        queue.queue(path);
    }
    queue.queue(u"\\asked", true);
    queue.queue(u"\\3", true);  // queued already: it moves to the front
    EXPECT_EQ(takeAll(), (std::vector<std::u16string>{u"\\3", u"\\asked", u"\\1", u"\\2"}));
}

TEST_F(ConversionQueueTest, FilesThatNeedNoRunAnyMoreLeaveWhenTheirTurnComes)
{
    for (const char16_t* path : {u"\\converted", u"\\next", u"\\removed", u"\\last"}) {
        queue.queue(path);
    }
    done.insert(u"\\converted");
    queue.remove(u"\\REMOVED");
    std::u16string path;
    ASSERT_TRUE(queue.takeNext(path));
    EXPECT_EQ(path, u"\\next");
    EXPECT_EQ(queue.queuedCount(), 1);
}

TEST_F(ConversionQueueTest, EveryListedFileHasAPlace)
{
    for (std::size_t i = 0; i < kWatchedFileSlots; ++i) {
        ASSERT_TRUE(queue.queue(u"\\" + std::u16string(1, char16_t(0x4E00 + i))));
    }
    EXPECT_FALSE(queue.queue(u"\\one more"));
}

}  // namespace
}  // namespace lumera::pipeline
