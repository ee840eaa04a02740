// The conversion queue: 64 slots, lowest free slot first, converted files skipped.
#include "cacheNames.h"
#include "pipelineConstants.h"
#include "pipelineTestSupport.h"

namespace lumera::pipeline {
namespace {

class ConversionQueueTest : public PipelineTest {
protected:
    ConversionQueue queue{*files, kTestDataFolder};

    void writeCacheFileOf(const std::u16string& path)
    {
        writeDeviceFile(cacheFilePath(kTestDataFolder, path), "x");
    }
};

TEST_F(ConversionQueueTest, PathsEqualWithoutRegardToCaseAreQueuedOnce)
{
    EXPECT_TRUE(queue.queue(u"\\My Documents\\A.doc"));
    EXPECT_TRUE(queue.queue(u"\\my documents\\a.DOC"));
    EXPECT_EQ(queue.queuedCount(), 1);
}

TEST_F(ConversionQueueTest, AFullQueueRefusesNewPathsAndAFreedSlotIsTakenFirst)
{
    for (std::size_t i = 0; i < kQueueSlots; ++i) {
        ASSERT_TRUE(queue.queue(u"\\f" + utf16(std::to_string(i))));
    }
    EXPECT_FALSE(queue.queue(u"\\late"));
    EXPECT_TRUE(queue.queue(u"\\f3"));

    std::u16string source;
    std::u16string cache;
    ASSERT_TRUE(queue.takeNext(source, cache));
    EXPECT_EQ(source, u"\\f0");
    EXPECT_EQ(cache, cacheFilePath(kTestDataFolder, u"\\f0"));
    EXPECT_TRUE(queue.queue(u"\\late"));
    ASSERT_TRUE(queue.takeNext(source, cache));
    EXPECT_EQ(source, u"\\late");  // it took slot 0 again
}

TEST_F(ConversionQueueTest, ConvertedFilesAreSkippedAndLeaveTheQueue)
{
    queue.queue(u"\\My Documents\\done.doc");
    queue.queue(u"\\My Documents\\todo.doc");
    writeCacheFileOf(u"\\My Documents\\done.doc");

    std::u16string source;
    std::u16string cache;
    ASSERT_TRUE(queue.takeNext(source, cache));
    EXPECT_EQ(source, u"\\My Documents\\todo.doc");
    EXPECT_EQ(queue.queuedCount(), 0);
    EXPECT_FALSE(queue.takeNext(source, cache));
}

TEST_F(ConversionQueueTest, SixtyFourConvertedFilesDoNotStopNewOnesFromBeingQueued)
{
    for (std::size_t i = 0; i < kQueueSlots; ++i) {
        const std::u16string path = u"\\old" + utf16(std::to_string(i));
        queue.queue(path);
        writeCacheFileOf(path);
    }
    std::u16string source;
    std::u16string cache;
    EXPECT_FALSE(queue.takeNext(source, cache));
    EXPECT_TRUE(queue.queue(u"\\new"));
    ASSERT_TRUE(queue.takeNext(source, cache));
    EXPECT_EQ(source, u"\\new");
}

}  // namespace
}  // namespace lumera::pipeline
