#pragma once
// The personal device of a desktop user: a device root in the user's data folder whose
// "Program Files/Lumera" holds copies of the installed programs, and whose top-level links join
// the user's own folders, so that Lumera watches them and the file manager can send their files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/personal/UserFolders.h"

namespace lumera::personal {

// What the host command reads of its environment.
struct HostEnvironment {
    std::filesystem::path home;
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config
    std::optional<std::filesystem::path> deviceRoot;  // $LUMERA_DEVICE_ROOT

    // From the process's environment; a relative XDG folder is ignored, as the XDG rules say.
    static HostEnvironment ofProcess();
};

// $LUMERA_DEVICE_ROOT when set, otherwise <data home>/lumera/device.
std::filesystem::path personalDeviceRoot(const HostEnvironment& environment);

// The folders named in <config home>/user-dirs.dirs (their usual names when it is missing).
UserFolders userFoldersOf(const HostEnvironment& environment);

// Makes sure that root is a device: a missing or empty folder is laid out (created private to
// the user, with "Program Files/Lumera"); a folder that holds a "Program Files" folder is one
// already. Anything else is left alone: nothing, and the one-line reason in failure.
bool prepareDeviceRoot(const std::filesystem::path& root, std::string& failure);

// The program files of a device root.
std::filesystem::path programFolderOf(const std::filesystem::path& root);

struct Renewal {
    std::vector<std::filesystem::path> copied;  // relative to the folders, in the order copied
    std::string failure;                        // one line, when a copy could not be made
};

// Copies every file below installFolder into programFolder, keeping its relative path, where the
// copy is missing or differs from the installed file in size or modification time (a newer
// install, or one put back). A copy takes the installed file's time and permissions and
// replaces the old one by a rename, so that a copy that is running goes on running. Copies that
// match are left untouched; files of programFolder that the install lacks (cache files, say)
// are kept.
Renewal renewProgramCopies(const std::filesystem::path& installFolder,
                           const std::filesystem::path& programFolder);

enum class LinkDecision {
    create,           // no entry of that name yet
    keep,             // the link leads to the folder already
    noFolder,         // the user's folder does not exist
    homeFolder,       // the user's folder is the home folder itself: it is not joined
    pointsElsewhere,  // a link of that name leads to another place: left alone
    notALink,         // a file or folder of that name that is not a link: left alone
};

// What to do with the top-level entry link for the user's folder.
LinkDecision decideLink(const std::filesystem::path& link, const std::filesystem::path& folder,
                        const std::filesystem::path& home);

// Joins the user's folders to the device's top level: "My Documents", "Desktop", "Downloads".
// Returns one line for each thing it did not do that the user should hear of (no documents
// folder, a link or entry left alone, a link that could not be made); an absent desktop or
// download folder is normal and said nowhere.
std::vector<std::string> linkUserFolders(const std::filesystem::path& root, const UserFolders& folders,
                                         const std::filesystem::path& home);

}  // namespace lumera::personal
