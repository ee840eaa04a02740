/*
 * Checks how the install folder is worked out, first as plain string handling on program paths and
 * then on a temporary directory that plays the device. The fixture points the shared program state
 * at that directory, and runFrom puts a real executable there and keeps it running as a child,
 * because the search tells a running copy from an idle one. Each device test arranges its files
 * first, then calls findInstallFolder and reads the answer from the program state. Teardown stops
 * the child before it removes the directories.
 */
#include "viewer/locale/UiStrings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/startupSteps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumera::shell {
namespace {

namespace fs = std::filesystem;

// The cut falls at the last backslash. In "\Lumera.exe" that is index 0, so nothing remains, while
// "Lumera.exe" has none and comes back whole.
TEST(DataFolder, IsTheProgramPathUpToItsLastBackslash)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\\Program Files\\Lumera\\Lumera.exe", u"\\Program Files\\Lumera"},
        {u"\\Storage Card\\Program Files\\Lumera\\Lumera.exe", u"\\Storage Card\\Program Files\\Lumera"},
        {u"\\Lumera.exe", u""},
        {u"Lumera.exe", u"Lumera.exe"},
        {u"\\Caf\u00E9\\Lumera.exe", u"\\Caf\u00E9"},
        {u"\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\Lumera.exe", u"\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B"},
        // A host folder whose name is not UTF-8 keeps its byte.
        {u"\\caf\xDCE9\\Lumera.exe", u"\\caf\xDCE9"},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(dataFolderOf(path), folder);
    }
}

class ProductName final : public locale::StringTable {
public:
    std::optional<std::u16string> loadString(int number) const override
    {
        return number == locale::kProductNameString ? std::optional<std::u16string>(u"Lumera")
                                                    : std::nullopt;
    }
};

// Compares device numbers. A path that cannot be read gives false, the same answer as two
// different file systems.
bool sameFileSystem(const fs::path& a, const fs::path& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

// A temporary device whose program-files folder the test fills.
class InstallFolderTest : public testing::Test {
protected:
    // Members are built in declaration order, so built_ must stay above current_, which is
    // constructed from it.
    Program built_;
    CurrentProgram current_{built_};

    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("lumera-install-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Program Files" / "Lumera");
        Program& state = program();
        state.deviceRoot.emplace(root_);
        state.files = platform::createHostFiles(*state.deviceRoot);
        locale::uiStrings().loadProductNameSlot(ProductName());
    }
    void TearDown() override
    {
        // The guard matters because child_ is -1 when nothing was started, and kill with -1
        // signals every process the user may reach.
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        Program& state = program();
        state.files.reset();
        state.deviceRoot.reset();
        fs::remove_all(root_);
        // The card lies outside root_, which holds only a link to it. remove_all deletes the link
        // without following it, so the card needs its own removal.
        if (!card_.empty()) {
            fs::remove_all(card_);
        }
    }
    // Starts a program that stays running from `executable`; false when the host refuses.
    bool runFrom(const fs::path& executable)
    {
        fs::copy_file("/bin/sleep", executable, fs::copy_options::overwrite_existing);
        const std::string path = executable.string();
        char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
        if (::posix_spawn(&child_, path.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            // A failed spawn leaves the process id unspecified, so it is reset to keep TearDown
            // from killing a stranger.
            child_ = -1;
            return false;
        }
        // The file counts as running once the child has executed it.
        const fs::path image = "/proc/" + std::to_string(child_) + "/exe";
        // At most 400 waits of 5 ms, about two seconds.
        for (int i = 0; i < 400; ++i) {
            std::error_code error;
            if (fs::read_symlink(image, error) == executable) {
                return true;
            }
            ::usleep(5000);
        }
        return false;
    }
    fs::path root_;
    fs::path card_;
    pid_t child_ = -1;
};

TEST_F(InstallFolderTest, RunningCopyInProgramFilesIsTheInstallFolder)
{
    ASSERT_TRUE(runFrom(root_ / "Program Files" / "Lumera" / "Lumera.exe"));
    findInstallFolder();
    EXPECT_EQ(program().installFolder, u"\\Program Files\\Lumera");
    EXPECT_EQ(program().narrowInstallFolder, "\\Program Files\\Lumera");
}

TEST_F(InstallFolderTest, CopyThatDoesNotRunAndNoCardLeavesItEmpty)
{
    std::ofstream(root_ / "Program Files" / "Lumera" / "Lumera.exe") << "not running";
    findInstallFolder();
    EXPECT_EQ(program().installFolder, u"");
    EXPECT_EQ(program().narrowInstallFolder, "");
    EXPECT_TRUE(program().storageCards.empty());
}

TEST_F(InstallFolderTest, RunningCopyOnAStorageCardWinsOverAnIdleCopyInMainMemory)
{
    const fs::path media = "/dev/shm";
    if (!fs::is_directory(media) || sameFileSystem(media, root_)) {
        GTEST_SKIP() << "no second file system to play a storage card";
    }
    card_ = media / ("lumera-card-" + std::to_string(::getpid()));
    fs::create_directories(card_ / "Program Files" / "Lumera");
    fs::create_directory_symlink(card_, root_ / "Storage Card");
    // This copy is only a text file that no process executes, so the running copy on the card must
    // be preferred.
    std::ofstream(root_ / "Program Files" / "Lumera" / "Lumera.exe") << "installed, idle";
    if (!runFrom(card_ / "Program Files" / "Lumera" / "Lumera.exe")) {
        GTEST_SKIP() << "programs cannot run from " << media;
    }
    findInstallFolder();
    EXPECT_EQ(program().storageCards, std::vector<std::u16string>{u"Storage Card"});
    EXPECT_EQ(program().installFolder, u"\\Storage Card\\Program Files\\Lumera");
}

}  // namespace
}  // namespace lumera::shell
