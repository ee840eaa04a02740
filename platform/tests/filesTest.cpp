/*
 * Checks the host implementation of Files against real folders: how files are opened, read,
 * written and deleted, and which paths are refused. The fixture gives its tests a temporary device
 * root and a Files object bound to it, and results are often confirmed on the host side, past the
 * interface under test. Several tests place links, FIFOs or a second temporary folder around the
 * root to show where access ends. The last ones start a helper, or use the test program itself, to
 * check how a running executable is recognised.
 */
#include <cstddef>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/TextConversion.h"
#include "platform/tests/TempDevice.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

// The span borrows the text, so the text must outlive the call that uses it.
std::span<const std::byte> bytesOf(std::string_view text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Reads until a count of zero or an empty optional, so a failed read gives the text collected so
// far. The buffer is small on purpose of the loop: the ten bytes of "first text" need at least two
// reads.
std::string readAll(File& file)
{
    std::string text;
    std::byte buffer[7];
    while (auto count = file.read(buffer)) {
        if (*count == 0) {
            break;
        }
        text.append(reinterpret_cast<const char*>(buffer), *count);
    }
    return text;
}

class FilesTest : public ::testing::Test {
protected:
    // The device must be declared before files_, whose initializer uses its root; members are also
    // destroyed in reverse order, so the device goes last.
    TempDevice device_;
    std::unique_ptr<Files> files_ = createHostFiles(device_.root());
};

TEST_F(FilesTest, DispositionsCreateOpenAndEmpty)
{
    const std::u16string path = u"\\My Documents\\a.txt";
    EXPECT_EQ(files_->openFile(path, FileAccess::read, FileSharing::read, FileDisposition::openExisting), nullptr);
    {
        // The inner blocks close each file before the next step opens it again or looks at its
        // content.
        auto file = files_->openFile(path, FileAccess::write, FileSharing::none, FileDisposition::createNew);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->write(bytesOf("first text")));
    }
    // createNew refuses a path that already exists, and the next block shows that the refusal left
    // the content alone.
    EXPECT_EQ(files_->openFile(path, FileAccess::write, FileSharing::none, FileDisposition::createNew), nullptr);
    {
        // openAlways keeps an existing file's content, in contrast to createAlways further down,
        // which empties it.
        auto file = files_->openFile(path, FileAccess::read, FileSharing::read, FileDisposition::openAlways);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(readAll(*file), "first text");
    }
    {
        auto file = files_->openFile(path, FileAccess::write, FileSharing::none, FileDisposition::createAlways);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->write(bytesOf("new")));
    }
    EXPECT_EQ(device_.readFile("My Documents/a.txt"), "new");
    EXPECT_EQ(files_->attributes(path)->size, 3u);
    EXPECT_FALSE(files_->attributes(path)->isFolder);
    EXPECT_TRUE(files_->deleteFile(path));
    EXPECT_FALSE(files_->exists(path));
    EXPECT_FALSE(files_->deleteFile(path));
}

TEST_F(FilesTest, CreateAlwaysEmptiesTheFileWhateverTheAccess)
{
    for (const FileAccess access : {FileAccess::read, FileAccess::write, FileAccess::readWrite}) {
        // The old text is put back in each round, so an empty file proves that this very access
        // mode emptied it.
        device_.writeFile("My Documents/a.txt", "old text");
        auto file = files_->openFile(u"\\My Documents\\a.txt", access, FileSharing::none,
                                     FileDisposition::createAlways);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(device_.readFile("My Documents/a.txt"), "");
        // Read access empties the file when it is opened, but does not allow writing through the
        // handle afterwards.
        EXPECT_EQ(file->write(bytesOf("x")), access != FileAccess::read);
    }
}

// A FIFO (or any file that is not a regular one) is refused at once instead of waiting for a
// writer: the request file and the running-copy test read such paths on the window thread.
TEST_F(FilesTest, FifoIsRefusedWithoutBlocking)
{
    const std::filesystem::path fifo = device_.host() / "lmreq.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((device_.host() / "Program Files" / "Lumera" / "Lumera.exe").c_str(), 0700), 0);
    // A plain open of a FIFO waits for its other end, so the attempts run on another thread and
    // the test can time out. The result is true only if both reads, the write and the running-copy
    // test are turned down.
    auto attempts = std::async(std::launch::async, [&] {
        return files_->openTextFile("\\lmreq.dat", TextFileMode::read) == nullptr &&
               files_->openFile(u"\\lmreq.dat", FileAccess::read, FileSharing::read,
                                FileDisposition::openExisting) == nullptr &&
               files_->openFile(u"\\lmreq.dat", FileAccess::write, FileSharing::read,
                                FileDisposition::openAlways) == nullptr &&
               !isRunningCopy(*files_, "\\Program Files\\Lumera\\Lumera.exe");
    });
    if (attempts.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Give the blocked open a writer so that the test can end, then fail.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // The read end does the same for an open that is blocked for writing.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        // The task refers to files_, so it has to end before the test fails and the fixture is
        // torn down.
        attempts.wait();
        ::close(writer);
        ::close(reader);
        FAIL() << "opening a FIFO blocked";
    }
    EXPECT_TRUE(attempts.get());
    // A refusal to open does not hide the path: exists still reports the FIFO.
    EXPECT_TRUE(files_->exists(u"\\lmreq.dat"));
}

TEST_F(FilesTest, FoldersHaveAttributesButDoNotOpen)
{
    EXPECT_TRUE(files_->attributes(u"\\My Documents")->isFolder);
    EXPECT_TRUE(files_->exists(u"\\"));
    // A folder is refused by both ways of opening, even for reading.
    EXPECT_EQ(files_->openFile(u"\\My Documents", FileAccess::read, FileSharing::read,
                               FileDisposition::openExisting),
              nullptr);
    EXPECT_EQ(files_->openTextFile("\\My Documents", TextFileMode::read), nullptr);
}

TEST_F(FilesTest, PathsLeavingTheRootActAsMissing)
{
    const TempDevice outside;
    outside.writeFile("secret.txt", "x");
    // The path climbs out of the root and names the other temporary folder, so following the ..
    // could reach a real file if the two folders are neighbours.
    const std::u16string escape =
        u"\\..\\" + utf8ToWide(outside.host().filename().string()) + u"\\secret.txt";
    EXPECT_FALSE(files_->exists(escape));
    EXPECT_EQ(files_->openFile(escape, FileAccess::read, FileSharing::read, FileDisposition::openExisting), nullptr);
    EXPECT_EQ(files_->openFile(u"\\..\\new.txt", FileAccess::write, FileSharing::none,
                               FileDisposition::createAlways),
              nullptr);
    EXPECT_FALSE(files_->deleteFile(escape));
    // The same escape is tried with forward slashes, and then from inside a folder, where the
    // first .. is still allowed and the second one is not.
    EXPECT_FALSE(files_->exists(u"/../" + utf8ToWide(outside.host().filename().string()) + u"/secret.txt"));
    EXPECT_FALSE(files_->exists(u"\\My Documents\\..\\..\\" + utf8ToWide(outside.host().filename().string())));
    EXPECT_TRUE(std::filesystem::exists(outside.host() / "secret.txt"));
    // The state folder lies inside the root but is hidden from device paths as well.
    EXPECT_FALSE(files_->exists(u"\\.device"));
}

// The kernel resolves each path beneath the root: a link that leads out, however it is reached,
// acts as a missing file, and whatever lies outside is left alone.
TEST_F(FilesTest, LinksOutOfTheRootReachNothing)
{
    const TempDevice outside;
    outside.writeFile("secret.txt", "outside");
    const std::filesystem::path documents = device_.host() / "My Documents";
    std::filesystem::create_directory_symlink(outside.host(), documents / "link");
    std::filesystem::create_symlink(outside.host() / "secret.txt", documents / "secret.txt");
    // A relative target counts from the link's own folder: the first .. leads to the root and the
    // second one above it.
    std::filesystem::create_symlink("../../" + outside.host().filename().string() + "/secret.txt",
                                    documents / "relative.txt");
    std::filesystem::create_symlink(outside.host() / "new.txt", documents / "dangling.txt");

    // These paths cover a linked folder, absolute and relative links to a file, and names that do
    // not exist yet. For the last kind, createAlways and openAlways are the calls that could
    // create new.txt outside.
    for (const std::u16string path :
         {u"\\My Documents\\link\\secret.txt", u"\\My Documents\\secret.txt", u"\\My Documents\\relative.txt",
          u"\\My Documents\\link\\new.txt", u"\\My Documents\\dangling.txt", u"\\My Documents\\link"}) {
        SCOPED_TRACE(wideToUtf8(path));
        EXPECT_FALSE(files_->exists(path));
        EXPECT_EQ(files_->openFile(path, FileAccess::read, FileSharing::read, FileDisposition::openExisting), nullptr);
        EXPECT_EQ(files_->openFile(path, FileAccess::readWrite, FileSharing::none, FileDisposition::createAlways),
                  nullptr);
        EXPECT_EQ(files_->openFile(path, FileAccess::write, FileSharing::none, FileDisposition::openAlways), nullptr);
        EXPECT_EQ(files_->openTextFile(wideToAnsi(path), TextFileMode::write), nullptr);
        // Deleting is refused too, and the link itself must survive, which the check after the
        // loop confirms for secret.txt.
        EXPECT_FALSE(files_->deleteFile(path));
    }
    EXPECT_EQ(outside.readFile("secret.txt"), "outside");
    EXPECT_FALSE(std::filesystem::exists(outside.host() / "new.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(documents / "secret.txt"));
}

TEST_F(FilesTest, LinksInsideTheRootAndTopLevelCardsAreFollowed)
{
    const TempDevice card;  // stands for a mounted medium
    card.writeFile("My Documents/on card.txt", "card");
    // A link directly below the root may lead outside, since that is how a card is mounted; the
    // same kind of link inside My Documents is refused in the test above.
    std::filesystem::create_directory_symlink(card.host(), device_.host() / "Storage Card");
    device_.writeFile("Program Files/notes.txt", "inside");
    // The target is relative to My Documents, so it leads to the root's own Program Files and
    // stays inside.
    std::filesystem::create_directory_symlink("../Program Files", device_.host() / "My Documents" / "programs");

    EXPECT_EQ(files_->attributes(u"\\My Documents\\programs\\notes.txt")->size, 6u);
    EXPECT_EQ(files_->attributes(u"\\Storage Card\\My Documents\\on card.txt")->size, 4u);
    EXPECT_TRUE(files_->attributes(u"\\Storage Card")->isFolder);
    // The card itself cannot be deleted as a file, while a file on it can, and the deletion
    // reaches the card's real folder.
    EXPECT_FALSE(files_->deleteFile(u"\\Storage Card"));
    EXPECT_TRUE(files_->deleteFile(u"\\Storage Card\\My Documents\\on card.txt"));
    EXPECT_FALSE(std::filesystem::exists(card.host() / "My Documents" / "on card.txt"));
    // A link further down a card that leads off the card is refused as well.
    std::filesystem::create_directory_symlink(device_.host() / "Program Files", card.host() / "back");
    // The target is inside the device root, yet it is refused, because below a card the card's own
    // folder is the limit.
    EXPECT_FALSE(files_->exists(u"\\Storage Card\\back\\notes.txt"));
}

TEST_F(FilesTest, TextFilesReadLinesLikeTheCLibrary)
{
    // The content mixes both kinds of line break, has a byte that is not valid UTF-8 and ends
    // without a break.
    device_.writeFile("lmreq.dat", "\\My Documents\\caf\xE9.doc\r\nsecond\nthird");
    auto file = files_->openTextFile("\\lmreq.dat", TextFileMode::read);
    ASSERT_NE(file, nullptr);
    // The pair \r\n comes back as a single \n, and the byte E9 passes through unchanged.
    EXPECT_EQ(file->readLine(260), "\\My Documents\\caf\xE9.doc\n");
    EXPECT_EQ(file->readLine(4), "sec");  // capacity counts the terminating zero
    // A line cut by the capacity is not lost: the next call goes on with the rest, "ond" and its
    // break.
    EXPECT_EQ(file->readLine(260), "ond\n");
    EXPECT_EQ(file->readLine(260), "third");
    // The unended last line was still returned above; nullopt comes only once nothing is left.
    EXPECT_EQ(file->readLine(260), std::nullopt);
}

TEST_F(FilesTest, TextFileWriteReplacesTheContent)
{
    // The old request has 27 bytes and the new one 22, so a missing truncation would leave a
    // visible tail.
    device_.writeFile("lmreq.dat", "an older and longer request");
    {
        auto file = files_->openTextFile("\\lmreq.dat", TextFileMode::write);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->write("\\My Documents\\caf\xE9.doc"));
        EXPECT_TRUE(file->flush());
    }
    EXPECT_EQ(device_.readFile("lmreq.dat"), "\\My Documents\\caf\xE9.doc");
    // The ANSI path is UTF-8; a byte outside UTF-8 names that very byte on the host.
    ASSERT_NE(files_->openTextFile("\\My Documents\\caf\xC3\xA9.txt", TextFileMode::write), nullptr);
    EXPECT_TRUE(std::filesystem::exists(device_.host() / "My Documents" / "caf\xC3\xA9.txt"));
    // E9 on its own is not UTF-8, so this is a different file from the one before, whose name
    // holds the two bytes C3 A9.
    ASSERT_NE(files_->openTextFile("\\My Documents\\caf\xE9.txt", TextFileMode::write), nullptr);
    EXPECT_TRUE(std::filesystem::exists(device_.host() / "My Documents" / "caf\xE9.txt"));
}

TEST_F(FilesTest, RunningCopyTestPicksTheRunningExecutableOnly)
{
    device_.installHelper();
    std::filesystem::create_directories(device_.host() / "Storage Card" / "Program Files" / "Lumera");
    // The same program lies at a second path, so the answer has to depend on which file is running
    // and not on its content or name.
    std::filesystem::copy_file(PLATFORM_TEST_HELPER,
                               device_.host() / "Storage Card" / "Program Files" / "Lumera" / "helper.exe");
    auto launcher = createHostProcessLauncher(device_.root());
    // The helper keeps running until \go appears and then exits with status 0, which holds the
    // program open for the checks below.
    auto running = launcher->startProcess(testing::kHelperDevicePath, u"wait-for \"\\go\" 0");
    ASSERT_NE(running, nullptr);

    // Linux refuses to open a running executable for writing, and that refusal tells the running
    // file from its idle copy.
    EXPECT_TRUE(isRunningCopy(*files_, "\\Program Files\\Lumera\\helper.exe"));
    EXPECT_FALSE(isRunningCopy(*files_, "\\Storage Card\\Program Files\\Lumera\\helper.exe"));
    EXPECT_FALSE(isRunningCopy(*files_, "\\Program Files\\Lumera\\missing.exe"));
    // The refused write left the running program's file whole.
    EXPECT_EQ(std::filesystem::file_size(device_.host() / "Program Files" / "Lumera" / "helper.exe"),
              std::filesystem::file_size(PLATFORM_TEST_HELPER));

    // Creating the file releases the helper; the wait for its exit must come before the last
    // check, which expects the same path to be idle again.
    device_.writeFile("go", "");
    EXPECT_EQ(testing::waitForExit(*running), 0u);
    EXPECT_FALSE(isRunningCopy(*files_, "\\Program Files\\Lumera\\helper.exe"));
}

TEST(RunningCopy, OwnProgramFileIsRunning)
{
    // With the host's own root as the device root, the test program has a device path wherever it
    // was built.
    const DeviceRoot wholeHost{std::filesystem::path("/")};
    auto files = createHostFiles(wholeHost);
    const auto own = wholeHost.devicePath(runningProgramHostPath());
    ASSERT_TRUE(own.has_value());
    EXPECT_TRUE(isRunningCopy(*files, wideToAnsi(*own)));
    // createAlways would empty the file if it were let through, so a running program must make the
    // open fail before anything is cut.
    EXPECT_EQ(files->openFile(*own, FileAccess::readWrite, FileSharing::readWrite,
                              FileDisposition::createAlways),
              nullptr);
}

}  // namespace
}  // namespace lumera::platform
