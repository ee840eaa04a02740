// The text display: chunks, character sets, and a selection made while another one loads.
#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/TextConversion.h"
#include "platform/Threads.h"
#include "platform/platformConstants.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace lumera::pipeline {
namespace {

class TextDisplayTest : public PipelineTest {
protected:
    // hostThreads is declared further down but is already initialised here, because a
    // constructor's body runs after its members' initialisers.
    TextDisplayTest() { makePipeline(&instantClock, hostThreads.get()); }
    // The load must end before hostThreads goes, which happens ahead of the base class's pipeline
    // and window. The window thread is still running at this point, so loadRuns() can ask it.
    ~TextDisplayTest() override { waitForLoad(); }

    // A listed document whose cache file holds bytes.
    std::u16string cached(const std::string& name, const std::string& bytes)
    {
        const std::u16string path = writeDocument(name);
        // The document itself keeps the default "text", so any other text in the box must have
        // come from the cache file.
        writeDeviceFile(cacheFilePath(kTestDataFolder, path), bytes);
        return path;
    }

    // Starts the display on the window thread, as a user's selection would. The result is written
    // through a reference, which relies on onWindowThread returning only after the call has run.
    bool select(const std::u16string& path)
    {
        bool started = false;
        window.onWindowThread([&] { started = pipeline().startTextDisplay(path); });
        return started;
    }

    // Waits (in real time: the load thread does not pause) until the last load has ended.
    void waitForLoad()
    {
        // Gives up after 10000 rounds, roughly ten seconds or more, without reporting it. A load
        // that hangs shows up in the checks that follow.
        for (int i = 0; i < 10000 && loadRuns(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The display's thread belongs to the window thread: look at it there.
    bool loadRuns()
    {
        bool runs = false;
        window.onWindowThread([&] {
            platform::Thread* thread = pipeline().display().thread();
            // There is no thread before the first selection, which counts as not running.
            runs = thread != nullptr && thread->exitStatus() == platform::kStillActive;
        });
        return runs;
    }

    // Needs an earlier selection, because the thread is used without a null check. Call it after
    // waitForLoad(); until the load ends, the status is kStillActive.
    std::uint32_t loadResult()
    {
        std::uint32_t result = 0;
        window.onWindowThread([&] { result = pipeline().display().thread()->exitStatus(); });
        return result;
    }

    std::u16string shownText(const std::u16string& path)
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(select(path));
        waitForLoad();
        return window.text();
    }

    std::unique_ptr<platform::ThreadStarter> hostThreads = platform::createHostThreadStarter();
};

TEST_F(TextDisplayTest, AFileOf40000BytesArrivesInThreeChunksAndWhole)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 40000; ++i) {
        bytes += "line " + std::to_string(i) + "\n";
    }
    // The loop stops at the first line that reaches 40000 bytes, so the surplus is cut off. The
    // text is plain ASCII, which makes the character counts below equal to byte counts.
    bytes.resize(40000);
    EXPECT_EQ(shownText(cached("long.txt", bytes)), utf16(bytes));
    const std::vector<std::u16string> changes = window.textChanges();
    // One clear and three chunks. Three chunks need a chunk size from 13334 to 19999 bytes, so
    // changing kDisplayChunkBytes beyond that range changes this count.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], u"clear");
    EXPECT_EQ(changes[1].size(), kDisplayChunkBytes);
    EXPECT_EQ(changes[2].size(), kDisplayChunkBytes);
    EXPECT_EQ(changes[3].size(), 40000 - 2 * kDisplayChunkBytes);
    EXPECT_EQ(loadResult(), 1u);
}

TEST_F(TextDisplayTest, MissingOrEmptyCacheFilesLeaveTheBoxEmpty)
{
    const std::u16string notConverted = writeDocument("pending.doc");
    const std::u16string empty = cached("empty.txt", "");
    const std::u16string full = cached("full.txt", "previous text");
    // The box is filled before each of the two cases, so an empty box afterwards shows that it was
    // cleared and not just never written.
    EXPECT_EQ(shownText(full), u"previous text");
    EXPECT_EQ(shownText(notConverted), u"");
    // A missing cache file ends the load with 0, where a completed one ends with 1.
    EXPECT_EQ(loadResult(), 0u);
    EXPECT_EQ(shownText(full), u"previous text");
    EXPECT_EQ(shownText(empty), u"");
}

struct CharacterCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const CharacterCase& row, std::ostream* out)
{
    *out << row.name;
}

class DisplayedCharacters : public TextDisplayTest, public testing::WithParamInterface<CharacterCase> {};

// Each chunk boundary may fall inside a character: the text must equal the whole file's.
TEST_P(DisplayedCharacters, AreThoseOfTheWholeFile)
{
    const std::string& bytes = GetParam().bytes;
    // The expectation converts all bytes in one call, so the chunked load must settle on the same
    // character set as the whole file and not decide chunk by chunk.
    EXPECT_EQ(shownText(cached("text.txt", bytes)), platform::ansiToWide(bytes));
}

// The character's first byte lands at index offset. With kDisplayChunkBytes - 1, one byte of it
// ends the first chunk and the rest opens the second; with - 3, a four-byte character leaves one
// byte for the second.
std::string around(std::size_t offset, const std::string& character)
{
    return std::string(offset, 'a') + character + "end";
}

// The last two rows hold a lead byte that nothing completes, one at the end of the file and one as
// the last byte of the first chunk, followed by "end". A loader that holds back split characters
// must still deliver these bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DisplayedCharacters,
    testing::Values(
        CharacterCase{"windows1252", "caf\xe9 na\xefve \x93quoted\x94\n"},
        CharacterCase{"utf8", "caf\xc3\xa9 \xd0\x96 \xe2\x82\xac \xf0\x9f\x98\x80\n"},
        CharacterCase{"twoByteSplit", around(kDisplayChunkBytes - 1, "\xc3\xa9")},
        CharacterCase{"threeByteSplitAfterOne", around(kDisplayChunkBytes - 1, "\xe2\x82\xac")},
        CharacterCase{"threeByteSplitAfterTwo", around(kDisplayChunkBytes - 2, "\xe2\x82\xac")},
        CharacterCase{"fourByteSplit", around(kDisplayChunkBytes - 3, "\xf0\x9f\x98\x80")},
        CharacterCase{"strayByteInUtf8", "\xd0\x96 and a stray \xe9 byte \xd0\x96"},
        CharacterCase{"strayLeadAtTheEnd", around(kDisplayChunkBytes - 1, "") + "\xe2"},
        CharacterCase{"strayLeadAtTheChunkEnd", around(kDisplayChunkBytes - 1, "\xe9")}),
    [](const testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.name); });

TEST_F(TextDisplayTest, ASecondSelectionWhileTheFirstLoadsShowsOnlyTheSecondText)
{
    // Twenty chunks leave plenty still to come when the second file is selected during the first
    // one.
    const std::u16string first = cached("first.txt", std::string(20 * kDisplayChunkBytes, 'A'));
    const std::u16string second = cached("second.txt", "second text");
    // The first load's first chunk is reaching the box when the user selects the second file.
    std::atomic<bool> selected = false;
    window.setAppendHook([&](const std::u16string&) {
        if (!selected) {
            // Set before the call, because the second file's text passes through this hook as well
            // and must not start another load.
            selected = true;
            EXPECT_TRUE(pipeline().startTextDisplay(second));
        }
    });
    EXPECT_TRUE(select(first));
    // The second load starts only inside the hook, so the test waits for that before it waits for
    // the load to end.
    for (int i = 0; i < 10000 && !selected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waitForLoad();
    EXPECT_EQ(window.text(), u"second text");
    const std::vector<std::u16string> changes = window.textChanges();
    // Guards the index below: size() - 2 is unsigned and would wrap with fewer than two changes.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[changes.size() - 2], u"clear");  // nothing of the first after the clear
    EXPECT_EQ(changes.back(), u"second text");
}

TEST_F(TextDisplayTest, AStoppedLoadAddsNothingMore)
{
    const std::u16string path = cached("long.txt", std::string(20 * kDisplayChunkBytes, 'A'));
    // The user deletes the entry while its first chunk reaches the box.
    std::atomic<bool> stopped = false;
    window.setAppendHook([&](const std::u16string&) {
        if (!stopped) {
            stopped = true;
            // Stops the load from within the append of its first chunk. That chunk still arrives,
            // and the other nineteen must not.
            pipeline().display().stop();
        }
    });
    EXPECT_TRUE(select(path));
    for (int i = 0; i < 10000 && !stopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waitForLoad();
    EXPECT_EQ(window.text().size(), std::size_t{kDisplayChunkBytes}) << "the chunk on its way, then nothing";
    // The same file selected again loads anew.
    window.setAppendHook({});
    // Exactly 20 chunks, not 21: the chunk left from the stopped load is cleared first, and a
    // stopped path does not count as still loading.
    EXPECT_EQ(shownText(path).size(), 20u * kDisplayChunkBytes);
}

TEST_F(TextDisplayTest, SelectingThePathThatLoadsDoesNotStartAgain)
{
    const std::u16string path = cached("slow.txt", std::string(4 * kDisplayChunkBytes, 'x'));
    std::atomic<bool> reselected = false;
    window.setAppendHook([&](const std::u16string&) {
        if (!reselected) {
            reselected = true;
            platform::Thread* running = pipeline().display().thread();
            std::u16string otherCase = path;
            otherCase[4] = u'D';  // "\My documents" for "\My Documents"
            EXPECT_TRUE(pipeline().startTextDisplay(otherCase));
            // The same thread pointer before and after shows that the running load was kept and
            // not replaced.
            EXPECT_EQ(pipeline().display().thread(), running);
        }
    });
    EXPECT_EQ(shownText(path), std::u16string(4 * kDisplayChunkBytes, u'x'));
    EXPECT_TRUE(reselected);
}

TEST_F(TextDisplayTest, AGoneWindowThreadEndsTheLoad)
{
    const std::u16string path = cached("long.txt", std::string(8 * kDisplayChunkBytes, 'x'));
    // The window thread is told to close while the first of eight chunks arrives, so the load
    // still has text that nobody will take.
    window.setAppendHook([&](const std::u16string&) { window.closeWindowThread(); });
    select(path);
    window.closeWindowThread();  // waits for the window thread, which no longer owns the display
    // Read directly instead of through loadRuns(), since there is no window thread left to ask.
    platform::Thread* thread = pipeline().display().thread();
    for (int i = 0; i < 10000 && thread->exitStatus() == platform::kStillActive; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The load must end by itself when its window is gone, with the same status as a completed
    // one.
    EXPECT_EQ(thread->exitStatus(), 1u);
}

}  // namespace
}  // namespace lumera::pipeline
