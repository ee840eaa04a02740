// The personal device's pieces: the copies of the installed programs and the links to the
// user's folders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "platform/personal/PersonalDevice.h"
#include "platform/personal/tests/freshHome.h"

namespace lumera::personal {
namespace {

namespace fs = std::filesystem;
using testing::FreshHome;

// Tells whether a path still leads to the same file, which equal contents cannot show. A path that
// cannot be examined gives 0.
ino_t inodeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(ProgramCopies, AreMadeOnceAndRenewedWhenTheInstallChanges)
{
    FreshHome fresh;
    const fs::path programs = fresh.folder() / "device" / "Program Files" / "Lumera";
    // A mode unlike that of the other files, so the check below shows that it was copied and not
    // merely a default.
    fs::permissions(fresh.install() / "menuhost", fs::perms::owner_all);

    Renewal first = renewProgramCopies(fresh.install(), programs);
    EXPECT_EQ(first.failure, "");
    // The five files that FreshHome installs, counting the one in the emn subfolder.
    EXPECT_EQ(first.copied.size(), 5u);
    EXPECT_EQ(fresh.read(programs / "emn" / "Lumera.emn.fre"), "French");
    EXPECT_EQ(fs::status(programs / "menuhost").permissions(), fs::perms::owner_all);
    // The install has no such file; renewals must leave it where it is.
    fresh.write(programs / "0123abcd.dat", "cache of a document");

    // Nothing changed: nothing is copied, not even touched.
    const ino_t running = inodeOf(programs / "Lumera.exe");
    // An up-to-date device gives an empty list, which the host command takes as the sign that no
    // registration is needed.
    EXPECT_TRUE(renewProgramCopies(fresh.install(), programs).copied.empty());
    EXPECT_EQ(inodeOf(programs / "Lumera.exe"), running);

    // A newer install: its changed programs replace the copies by a rename (a running copy
    // keeps its file), the others and the cache files stay.
    fresh.write(fresh.install() / "Lumera.exe", "viewer 2");
    // Moves the time well past that of the copy, so the change shows even where file times are
    // coarse.
    fs::last_write_time(fresh.install() / "Lumera.exe",
                        fs::last_write_time(fresh.install() / "Lumera.exe") + std::chrono::hours(1));
    Renewal second = renewProgramCopies(fresh.install(), programs);
    // Names are relative to the install folder, and the four unchanged programs are not listed.
    EXPECT_EQ(second.copied, std::vector<fs::path>{"Lumera.exe"});
    EXPECT_EQ(fresh.read(programs / "Lumera.exe"), "viewer 2");
    // Another inode means that a new file took the name. Writing into the old one would disturb a
    // Lumera running from it.
    EXPECT_NE(inodeOf(programs / "Lumera.exe"), running);
    EXPECT_EQ(fresh.read(programs / "0123abcd.dat"), "cache of a document");

    // An older install put back (a downgrade) is copied too: the copy follows the install.
    fs::last_write_time(fresh.install() / "flatdoc.exe",
                        fs::last_write_time(programs / "flatdoc.exe") - std::chrono::hours(24));
    // flatdoc.exe keeps its size and contents and is now older than its copy, so a rule that
    // copies only newer files would miss it.
    EXPECT_EQ(renewProgramCopies(fresh.install(), programs).copied, std::vector<fs::path>{"flatdoc.exe"});
    // No leftovers of the copying.
    for (const fs::directory_entry& entry : fs::directory_iterator(programs)) {
        // A name with a leading dot here would be a temporary file left from before its rename.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST(ProgramCopies, SayWhyTheyCannotBeMade)
{
    FreshHome fresh;
    // The exact text matters because the host command shows it to the user as it is.
    EXPECT_EQ(renewProgramCopies(fresh.folder() / "nowhere", fresh.folder() / "programs").failure,
              "cannot read the installed programs in " + (fresh.folder() / "nowhere").string() +
                  ": No such file or directory");
    // A regular file takes the name of the target folder, so the folder cannot be made. Only the
    // presence of a message is checked.
    fresh.write(fresh.folder() / "programs", "a file where the folder should be");
    EXPECT_NE(renewProgramCopies(fresh.install(), fresh.folder() / "programs").failure, "");
}

TEST(DeviceRootPreparation, LaysOutNewOrEmptyFoldersAndLeavesOthersAlone)
{
    FreshHome fresh;
    std::string failure;
    // Neither "new" nor "device" exists, so the missing parent has to be created too.
    const fs::path fresh_root = fresh.folder() / "new" / "device";
    ASSERT_TRUE(prepareDeviceRoot(fresh_root, failure)) << failure;
    EXPECT_TRUE(fs::is_directory(fresh_root / "Program Files" / "Lumera"));
    // Only the owner may enter the device, which links to the user's own documents.
    EXPECT_EQ(fs::status(fresh_root).permissions(), fs::perms::owner_all);
    // The Program Files folder made by the first call is what lets the second accept a root that
    // is no longer empty.
    EXPECT_TRUE(prepareDeviceRoot(fresh_root, failure));  // a device already

    fs::create_directories(fresh.folder() / "empty");
    EXPECT_TRUE(prepareDeviceRoot(fresh.folder() / "empty", failure));

    fresh.write(fresh.folder() / "papers" / "thesis.odt", "mine");
    // Emptied so that the text compared below can only come from the call that follows.
    failure.clear();
    EXPECT_FALSE(prepareDeviceRoot(fresh.folder() / "papers", failure));
    EXPECT_EQ(failure, (fresh.folder() / "papers").string() +
                           " is not a Lumera device (it holds other files and no Program Files "
                           "folder): left as it is");
    // Refusing must also mean not having begun: no folder is added among the user's files.
    EXPECT_FALSE(fs::exists(fresh.folder() / "papers" / "Program Files"));

    // The path exists but is a regular file, which gets a message of its own.
    EXPECT_FALSE(prepareDeviceRoot(fresh.folder() / "papers" / "thesis.odt", failure));
    EXPECT_EQ(failure, (fresh.folder() / "papers" / "thesis.odt").string() +
                           " is not a folder, so it cannot be a Lumera device");
}

// One situation that decideLink can meet, and the decision expected for it. The table below covers
// each with a small setup function.
struct LinkCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Lays out the entry "link" (and the user's folder "folder") in the scratch folder.
    void (*prepare)(const fs::path& scratch);
    // When true, the user's folder is also passed as the home folder.
    bool folderIsHome;
    LinkDecision decision;
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in LinkCase.
const LinkCase kLinkCases[] = {
    {"noEntryYet", [](const fs::path& s) { fs::create_directory(s / "folder"); }, false, LinkDecision::create},
    {"linkedAlready",
     [](const fs::path& s) {
         fs::create_directory(s / "folder");
         fs::create_directory_symlink(s / "folder", s / "link");
     },
     false, LinkDecision::keep},
    {"linkedAlreadyByARelativeLink",
     [](const fs::path& s) {
         fs::create_directory(s / "folder");
         // The target "folder" is relative to the place of the link, so comparing the link's raw
         // text with the full path would wrongly take it for another folder.
         fs::create_directory_symlink("folder", s / "link");
     },
     false, LinkDecision::keep},
    {"noFolder", [](const fs::path&) {}, false, LinkDecision::noFolder},
    {"folderIsHome", [](const fs::path& s) { fs::create_directory(s / "folder"); }, true,
     LinkDecision::homeFolder},
    {"linkElsewhere",
     [](const fs::path& s) {
         fs::create_directory(s / "folder");
         fs::create_directory(s / "other");
         fs::create_directory_symlink(s / "other", s / "link");
     },
     false, LinkDecision::pointsElsewhere},
    {"danglingLink",
     [](const fs::path& s) {
         fs::create_directory(s / "folder");
         // Nothing is at the target, so a check that follows links would find no entry at all,
         // though the name is taken and a new link could not be made there.
         fs::create_directory_symlink(s / "gone", s / "link");
     },
     false, LinkDecision::pointsElsewhere},
    {"realFolder",
     [](const fs::path& s) {
         fs::create_directory(s / "folder");
         // A real folder may hold files, so it gets its own decision instead of being replaced by
         // a link.
         fs::create_directory(s / "link");
     },
     false, LinkDecision::notALink},
};

class LinkDecisions : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkDecisions, FollowWhatIsThere)
{
    FreshHome fresh;
    const fs::path scratch = fresh.folder() / "scratch";
    fs::create_directory(scratch);
    GetParam().prepare(scratch);
    // Otherwise home is a folder outside scratch, so the home rule cannot decide the case.
    const fs::path home = GetParam().folderIsHome ? scratch / "folder" : fresh.home();
    EXPECT_EQ(decideLink(scratch / "link", scratch / "folder", home), GetParam().decision);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkDecisions, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserFolderLinks, JoinTheFoldersThatExistAndSayWhatTheyLeaveAlone)
{
    FreshHome fresh;
    const fs::path root = fresh.folder() / "device";
    // linkUserFolders is called directly here, without prepareDeviceRoot, so the test makes the
    // root itself.
    fs::create_directories(root);
    fs::create_directories(fresh.home() / "Documents");
    fs::create_directories(fresh.home() / "Elsewhere");
    // Sets up the conflict: the device's Desktop already leads to Elsewhere while the user's
    // desktop folder is another one. Downloads is never created, and Documents is the plain case.
    fs::create_directory_symlink(fresh.home() / "Elsewhere", root / "Desktop");
    fs::create_directories(fresh.home() / "Desktop");
    const UserFolders folders{fresh.home() / "Documents", fresh.home() / "Desktop", fresh.home() / "Downloads"};

    const std::vector<std::string> messages = linkUserFolders(root, folders, fresh.home());

    EXPECT_EQ(fs::read_symlink(root / "My Documents"), fresh.home() / "Documents");
    // The existing link wins over the user's folder; it is reported but not redirected.
    EXPECT_EQ(fs::read_symlink(root / "Desktop"), fresh.home() / "Elsewhere");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Downloads")));
    // Exactly one message: a link that was made and a missing download folder are not mentioned.
    EXPECT_EQ(messages, std::vector<std::string>{
                            (root / "Desktop").string() + " links to " + (fresh.home() / "Elsewhere").string() +
                            ", not to your desktop folder " + (fresh.home() / "Desktop").string() +
                            ": left as it is"});
}

TEST(UserFolderLinks, SayWhenThereIsNoDocumentsFolder)
{
    FreshHome fresh;
    const fs::path root = fresh.folder() / "device";
    fs::create_directories(root);
    // None of the three folders exists, yet only the documents folder is reported.
    const UserFolders missing{fresh.home() / "Documents", fresh.home() / "Desktop", fresh.home() / "Downloads"};
    EXPECT_EQ(linkUserFolders(root, missing, fresh.home()),
              std::vector<std::string>{"no documents folder: " + (fresh.home() / "Documents").string() +
                                       " does not exist, so My Documents is not linked (create it, or "
                                       "name yours as XDG_DOCUMENTS_DIR in user-dirs.dirs)"});
    // Naming the home folder for all three must not link the whole home into the device. Again
    // there is one message, not three.
    const UserFolders home{fresh.home(), fresh.home(), fresh.home()};
    EXPECT_EQ(linkUserFolders(root, home, fresh.home()).size(), 1u);
    // Covers both calls above: neither left a link behind.
    EXPECT_TRUE(fs::is_empty(root));
}

}  // namespace
}  // namespace lumera::personal
