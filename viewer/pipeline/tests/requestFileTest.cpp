// The request file: read, deleted, and refused whole when it holds no path.
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/ChangeNotifications.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

#include <algorithm>
#include <filesystem>

namespace lumera::pipeline {
namespace {

// bytes is the raw content of the request file, which may hold zero bytes or no valid text.
// offered is the path that must come out of it.
struct RequestCase {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> offered;  // nothing: the request offers nothing
};

void PrintTo(const RequestCase& row, std::ostream* out)
{
    *out << row.name;
}

// times counts pieces, not bytes: a two-byte character repeated 120 times gives 120 characters in
// 240 bytes.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A 259-character path in Cyrillic: about 500 bytes of UTF-8 (in two folders' names, since one
// host name holds at most 255 bytes).
const std::string kCyrillicFolder = repeated("\xd0\x96", 120);
// 14 characters for "\My Documents\", 120 for the folder, 1 separator, 120 for the name and 4 for
// ".doc" make 259. In bytes that is 14 + 240 + 1 + 240 + 4 = 499. It must be defined after
// kCyrillicFolder, which its initialiser reads.
const std::string kCyrillicPath = "\\My Documents\\" + kCyrillicFolder + "\\" + kCyrillicFolder + ".doc";

class RequestFile : public PipelineTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestFile, IsReadOnceAndDeleted)
{
    // The expected path was converted with the code page in use. Where that is not UTF-8, the
    // Cyrillic row can come out longer than a path may be, and its expectation no longer applies.
    if (GetParam().offered && GetParam().offered->size() > platform::kMaxPathCharacters) {
        GTEST_SKIP() << "the device's code page is not UTF-8";
    }
    device.writeFile("lmreq.dat", GetParam().bytes);
    // A marker value: a request that offers nothing must leave the caller's string as it was, not
    // clear it.
    std::u16string path = u"untouched";
    bool taken = pipeline().takeRequestFile(path);
    if (GetParam().bytes.empty()) {
        // Left for a writer on its way, once.
        EXPECT_TRUE(std::filesystem::exists(device.host() / "lmreq.dat"));
        // The second look finds the file still empty, gives up on the writer and deletes it. Its
        // result replaces the first one for the checks below.
        taken = pipeline().takeRequestFile(path);
    }
    EXPECT_EQ(taken, GetParam().offered.has_value());
    EXPECT_EQ(path, GetParam().offered.value_or(u"untouched"));
    EXPECT_FALSE(std::filesystem::exists(device.host() / "lmreq.dat"));
    EXPECT_FALSE(pipeline().takeRequestFile(path));
}

// cutAtZeroByte passes the length 11 (6 for the path, 1 zero byte, 4 for the rest) because a plain
// literal would end at the zero. 260Characters is one more than the longest path and is refused,
// not shortened. bytesThatAreNoPath is still offered, as whatever the conversion makes of it.
INSTANTIATE_TEST_SUITE_P(
    Contents, RequestFile,
    testing::Values(
        RequestCase{"path", "\\My Documents\\notes.doc", u"\\My Documents\\notes.doc"},
        RequestCase{"empty", "", std::nullopt},
        RequestCase{"lineBreakDropped", "\\My Documents\\a.doc\r\n", u"\\My Documents\\a.doc"},
        RequestCase{"cutAtZeroByte", std::string("\\a.doc\0junk", 11), u"\\a.doc"},
        RequestCase{"cyrillic259Characters", kCyrillicPath, platform::ansiToWide(kCyrillicPath)},
        RequestCase{"longerThanAnyPath", "\\" + repeated("x", 5000), std::nullopt},
        RequestCase{"260Characters", "\\" + repeated("x", 259), std::nullopt},
        RequestCase{"bytesThatAreNoPath", "\x01\xff\xfe\x80 \x7f", platform::ansiPathToWide("\x01\xff\xfe\x80 \x7f")}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

using RequestFileTest = PipelineTest;

TEST_F(RequestFileTest, AbsentFileTakesNothing)
{
    std::u16string path;
    EXPECT_FALSE(pipeline().takeRequestFile(path));
    EXPECT_TRUE(path.empty());
}

TEST_F(RequestFileTest, AFifoInItsPlaceIsRemovedWithOneWarningAndLaterRequestsArrive)
{
    platform::RecordingDebugOutput debug;
    device.makeFifo("lmreq.dat");
    std::u16string path;
    // Opening a FIFO for reading normally blocks until a writer comes, so this call returning at
    // all is part of the test.
    EXPECT_FALSE(pipeline().takeRequestFile(path));
    EXPECT_TRUE(path.empty());
    // symlink_status looks at the entry itself and does not follow a link, so it shows that the
    // name is free again.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(device.host() / "lmreq.dat")));
    EXPECT_EQ(debug.warnings(), u"removed \\lmreq.dat: it was not a regular file\n");
    device.writeFile("lmreq.dat", "\\a.doc");
    EXPECT_TRUE(pipeline().takeRequestFile(path));
    EXPECT_EQ(path, u"\\a.doc");
}

TEST_F(RequestFileTest, AFolderInItsPlaceIsLeftAndSaidOnce)
{
    platform::RecordingDebugOutput debug;
    std::filesystem::create_directory(device.host() / "lmreq.dat");
    std::u16string path;
    EXPECT_FALSE(pipeline().takeRequestFile(path));
    // The second look meets the same folder and must stay silent. Each warning ends in a line
    // feed, so counting those below counts the warnings.
    EXPECT_FALSE(pipeline().takeRequestFile(path));
    EXPECT_TRUE(std::filesystem::is_directory(device.host() / "lmreq.dat"));
    const std::u16string warnings = debug.warnings();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), u'\n'), 1);
}

// A writer that creates the file and writes it later, with a look of Lumera in between.
TEST_F(RequestFileTest, ARequestWrittenInTwoStepsWithALookBetweenArrives)
{
    device.writeFile("lmreq.dat", "");
    std::u16string path;
    // This look uses up the single grace that an empty file gets. A second one before the write
    // would delete the file.
    EXPECT_FALSE(pipeline().takeRequestFile(path));
    device.writeFile("lmreq.dat", "\\My Documents\\late.doc");
    ASSERT_TRUE(pipeline().takeRequestFile(path));
    EXPECT_EQ(path, u"\\My Documents\\late.doc");
}

// The request file arrives by a rename (as the extension writes it): taken when the
// notification comes, before any tick.
TEST_F(RequestFileTest, ARequestRenamedIntoPlaceIsTakenAtItsNotification)
{
    const std::u16string document = writeDocument("sent.doc");
    device.writeFile("lmreq.dat.tmp", platform::wideToAnsi(document));
    std::filesystem::rename(device.host() / "lmreq.dat.tmp", device.host() / "lmreq.dat");
    // The record has the temporary name first and the request file's name second. Handling it
    // reads the request at once and offers the document named inside, so the list holds the
    // document and not the request file.
    pipeline().handleFileChange({static_cast<std::uint32_t>(platform::FileChangeEvent::renameItem),
                                 platform::kRequestWritePath, platform::kRequestFilePath});
    EXPECT_EQ(pipeline().list().entries(), std::vector<std::u16string>{document});
    EXPECT_FALSE(std::filesystem::exists(device.host() / "lmreq.dat"));
}

TEST_F(RequestFileTest, ANameThatIsNotUtf8NamesTheSameHostFile)
{
    // The byte e9 before a dot is not valid UTF-8. The device root's mapping of the host name and
    // the conversion of the request's bytes must still give the same path.
    const std::u16string document = writeDocument("caf\xe9.txt");
    device.writeFile("lmreq.dat", "\\My Documents\\caf\xe9.txt");
    std::u16string path;
    ASSERT_TRUE(pipeline().takeRequestFile(path));
    EXPECT_EQ(path, document);
    pipeline().offerPath(path);
    // A refill keeps existing files only, so being shown proves that the path leads back to the
    // host file.
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{document});
}

TEST_F(RequestFileTest, CyrillicPathArrivesWholeAndIsListed)
{
    // With a code page of one byte per character the 499 bytes would become 499 characters, too
    // long for a path.
    if (platform::ansiToWide(kCyrillicPath).size() != platform::kMaxPathCharacters) {
        GTEST_SKIP() << "the device's code page is not UTF-8";
    }
    // The slash puts the file in a nested folder, so its device path is the one that kCyrillicPath
    // spells.
    const std::u16string document = writeDocument(kCyrillicFolder + "/" + kCyrillicFolder + ".doc");
    ASSERT_EQ(document.size(), platform::kMaxPathCharacters);
    device.writeFile("lmreq.dat", kCyrillicPath);
    std::u16string path;
    ASSERT_TRUE(pipeline().takeRequestFile(path));
    pipeline().offerPath(path);
    EXPECT_EQ(shownFiles(), std::vector<std::u16string>{document});
}


}  // namespace
}  // namespace lumera::pipeline
