#pragma once
// The user's own folders as the XDG user directories name them: the lines
// XDG_DOCUMENTS_DIR="$HOME/Documents" of ~/.config/user-dirs.dirs, which the desktop writes in
// the user's language.

#include <filesystem>
#include <string_view>

namespace lumera::personal {

struct UserFolders {
    std::filesystem::path documents;
    std::filesystem::path desktop;
    std::filesystem::path download;
};

// The folders that the text of a user-dirs.dirs file names. A value is "$HOME" followed by
// nothing or "/..." or an absolute path, in double quotes, with backslash escaping the next
// character; any other line is ignored. A folder that the text does not name (or an empty text,
// for a missing file) keeps its usual English name under home: Documents, Desktop, Downloads.
UserFolders parseUserFolders(std::string_view userDirsText, const std::filesystem::path& home);

}  // namespace lumera::personal
