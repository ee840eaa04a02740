/*
 * Sets up a user's device on disk: works out its place from the environment, lays out the folder,
 * copies changed program files into it and links the user's own folders to it. ofProcess supplies
 * the paths from which personalDeviceRoot and userFoldersOf derive theirs. prepareDeviceRoot has
 * to succeed before linkUserFolders, which does not create the root itself. Nothing is remembered
 * between calls: the steps look at the file system afresh, so a repeated run does just the work
 * still missing.
 */
#include "platform/personal/PersonalDevice.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lumera::personal {

namespace fs = std::filesystem;

namespace {

constexpr char kProgramFiles[] = "Program Files";

std::optional<fs::path> absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value fails this test too, as its first character is the terminator. Callers then
    // fall back to their default.
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path homeFolder()
{
    // An empty HOME counts as unset; the password database is asked next, and "/" is the last
    // resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

std::string reasonOf(const std::error_code& error)
{
    return error.message();
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // equivalent compares what the paths lead to, so it sees through links, but it cannot match
    // folders that do not exist. For those the normalized text decides: "/a/x/../b" equals "/a/b".
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    return a.lexically_normal() == b.lexically_normal();
}

// The copy of one file: written beside its place, given the installed file's time and
// permissions, then renamed over the old copy.
bool copyInPlace(const fs::path& installed, const fs::path& copy, std::string& failure)
{
    std::error_code error;
    fs::create_directories(copy.parent_path(), error);
    // For a file "tool" and process 4711 this is ".tool.new-4711". The process number keeps two
    // runs at the same time from writing to one file; the same folder lets the rename replace the
    // copy in one step.
    const fs::path fresh = copy.parent_path() / ("." + copy.filename().string() + ".new-" +
                                                 std::to_string(::getpid()));
    // copy_file without options refuses an existing target, and a leftover from an earlier run
    // could carry the same process number.
    fs::remove(fresh, error);
    if (!fs::copy_file(installed, fresh, error)) {
        failure = "cannot copy " + installed.string() + " to " + copy.parent_path().string() + ": " +
                  reasonOf(error);
        return false;
    }
    fs::permissions(fresh, fs::status(installed).permissions(), error);
    // matches() compares this time, so a copy that kept its own would look outdated and be copied
    // again on the next run.
    fs::last_write_time(fresh, fs::last_write_time(installed), error);
    fs::rename(fresh, copy, error);
    if (error) {
        failure = "cannot replace " + copy.string() + ": " + reasonOf(error);
        fs::remove(fresh, error);
        return false;
    }
    return true;
}

bool matches(const fs::path& installed, const fs::path& copy)
{
    std::error_code error;
    // symlink_status does not follow links, so a link in the copy's place counts as a mismatch.
    // The rename in copyInPlace then replaces the link itself, not the file it leads to.
    if (!fs::is_regular_file(fs::symlink_status(copy, error))) {
        return false;
    }
    return fs::file_size(installed, error) == fs::file_size(copy, error) &&
           fs::last_write_time(installed, error) == fs::last_write_time(copy, error) && !error;
}

}  // namespace

HostEnvironment HostEnvironment::ofProcess()
{
    HostEnvironment environment;
    environment.home = homeFolder();
    environment.dataHome = absoluteVariable("XDG_DATA_HOME").value_or(environment.home / ".local" / "share");
    environment.configHome = absoluteVariable("XDG_CONFIG_HOME").value_or(environment.home / ".config");
    if (const char* root = std::getenv("LUMERA_DEVICE_ROOT"); root != nullptr && *root != '\0') {
        // Unlike the XDG folders, a relative value is accepted here and taken from the current
        // folder.
        environment.deviceRoot = fs::absolute(root).lexically_normal();
    }
    return environment;
}

fs::path personalDeviceRoot(const HostEnvironment& environment)
{
    return environment.deviceRoot.value_or(environment.dataHome / "lumera" / "device");
}

UserFolders userFoldersOf(const HostEnvironment& environment)
{
    std::ifstream file(environment.configHome / "user-dirs.dirs", std::ios::binary);
    // An absent file reads as empty text, for which the parser returns its defaults.
    const std::string text(std::istreambuf_iterator<char>(file), {});
    return parseUserFolders(text, environment.home);
}

fs::path programFolderOf(const fs::path& root)
{
    return root / kProgramFiles / "Lumera";
}

bool prepareDeviceRoot(const fs::path& root, std::string& failure)
{
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        failure = root.string() + " is not a folder, so it cannot be a Lumera device";
        return false;
    }
    // An empty folder passes, and so does one with "Program Files", whatever else it holds; a
    // folder with just notes.txt is refused before anything is written to it.
    if (fs::is_directory(status) && !fs::is_directory(root / kProgramFiles, error) &&
        !fs::is_empty(root, error)) {
        failure = root.string() + " is not a Lumera device (it holds other files and no " +
                  kProgramFiles + " folder): left as it is";
        return false;
    }
    // A folder that was already there keeps its permissions; one made here is narrowed to its
    // owner.
    if (!fs::exists(status)) {
        // The device keeps the text of the user's documents: it is the user's alone.
        fs::create_directories(root, error);
        fs::permissions(root, fs::perms::owner_all, error);
    }
    fs::create_directories(programFolderOf(root), error);
    // A root that could not be created is caught here as well, since the program folder below it
    // cannot be made either.
    if (error) {
        failure = "cannot lay out a device in " + root.string() + ": " + reasonOf(error);
        return false;
    }
    return true;
}

// Stops at the first copy that fails. Files copied before that stay in place and are listed in
// copied, so a caller has to look at failure even when the list is not empty. The next run skips
// them through matches() and goes on from there.
Renewal renewProgramCopies(const fs::path& installFolder, const fs::path& programFolder)
{
    Renewal renewal;
    std::error_code error;
    fs::recursive_directory_iterator entries(installFolder, error);
    if (error) {
        renewal.failure = "cannot read the installed programs in " + installFolder.string() + ": " +
                          reasonOf(error);
        return renewal;
    }
    for (const fs::directory_entry& entry : entries) {
        // Folders are passed over because copyInPlace creates the parents it needs. A link to a
        // regular file passes this test and is copied as a file.
        if (!entry.is_regular_file(error)) {
            continue;
        }
        // With the install in /opt/x, /opt/x/bin/a gives "bin/a", which is then looked for below
        // programFolder.
        const fs::path relative = entry.path().lexically_relative(installFolder);
        const fs::path copy = programFolder / relative;
        if (matches(entry.path(), copy)) {
            continue;
        }
        if (!copyInPlace(entry.path(), copy, renewal.failure)) {
            return renewal;
        }
        renewal.copied.push_back(relative);
    }
    return renewal;
}

LinkDecision decideLink(const fs::path& link, const fs::path& folder, const fs::path& home)
{
    std::error_code error;
    // The user's folder is judged before the link, so noFolder and homeFolder are returned
    // whatever stands at link. The function changes nothing on disk.
    if (!fs::is_directory(folder, error)) {
        return LinkDecision::noFolder;
    }
    if (sameFolder(folder, home)) {
        return LinkDecision::homeFolder;
    }
    // Looks at the entry itself: a dangling link counts as existing and has its target compared.
    // Treated as absent, it would lead to a create that fails because the name is taken.
    const fs::file_status entry = fs::symlink_status(link, error);
    if (!fs::exists(entry)) {
        return LinkDecision::create;
    }
    if (!fs::is_symlink(entry)) {
        return LinkDecision::notALink;
    }
    fs::path target = fs::read_symlink(link, error);
    // A relative target counts from the link's own folder, not the current one: "../x" in
    // /d/Desktop means /d/../x.
    if (target.is_relative()) {
        target = link.parent_path() / target;
    }
    return sameFolder(target, folder) ? LinkDecision::keep : LinkDecision::pointsElsewhere;
}

std::vector<std::string> linkUserFolders(const fs::path& root, const UserFolders& folders,
                                         const fs::path& home)
{
    struct Join {
        const char* name;
        const fs::path& folder;
        const char* what;
    };
    const Join joins[] = {
        {"My Documents", folders.documents, "documents"},
        {"Desktop", folders.desktop, "desktop"},
        {"Downloads", folders.download, "download"},
    };
    std::vector<std::string> messages;
    for (const Join& join : joins) {
        const fs::path link = root / join.name;
        // Compares addresses, not paths, so a desktop set to the same folder as the documents is
        // not taken for it. This depends on Join holding a reference; with a copy it would be
        // false for all three.
        const bool documents = &join.folder == &folders.documents;
        std::error_code error;
        switch (decideLink(link, join.folder, home)) {
        case LinkDecision::create:
            // A link that fails adds a message, and the loop goes on with the remaining folders.
            fs::create_directory_symlink(join.folder, link, error);
            if (error) {
                messages.push_back("cannot link " + link.string() + " to " + join.folder.string() +
                                   ": " + reasonOf(error));
            }
            break;
        case LinkDecision::keep:
            break;
        case LinkDecision::noFolder:
            if (documents) {
                messages.push_back("no documents folder: " + join.folder.string() +
                                   " does not exist, so My Documents is not linked (create it, or "
                                   "name yours as XDG_DOCUMENTS_DIR in user-dirs.dirs)");
            }
            break;
        case LinkDecision::homeFolder:
            if (documents) {
                messages.push_back("the documents folder is the home folder itself, which is not "
                                   "linked into the device: My Documents is not linked");
            }
            break;
        case LinkDecision::pointsElsewhere:
            messages.push_back(link.string() + " links to " + fs::read_symlink(link, error).string() +
                               ", not to your " + join.what + " folder " + join.folder.string() +
                               ": left as it is");
            break;
        case LinkDecision::notALink:
            messages.push_back(link.string() + " is not a link to your " + join.what + " folder " +
                               join.folder.string() + ": left as it is");
            break;
        }
    }
    return messages;
}

}  // namespace lumera::personal
