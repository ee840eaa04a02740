/*
 * Reads the shell-like text of user-dirs.dirs into three folder paths without running a shell.
 * parseUserFolders starts from default names below home, splits the text into lines and hands what
 * follows "=" to folderOfValue. A default is replaced only when that yields a path, so a malformed
 * line leaves the earlier value standing.
 */
#include "platform/personal/UserFolders.h"

#include <optional>
#include <string>

namespace lumera::personal {

namespace fs = std::filesystem;

namespace {

std::string_view trimmedLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// "/home/ann/Documents/" as "/home/ann/Documents".
fs::path withoutTrailingSeparator(const fs::path& path)
{
    const fs::path normal = path.lexically_normal();
    // A trailing separator leaves an empty file name after normalizing, and parent_path drops it.
    // "/" has no file name either but must stay as it is.
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

// The folder of one value: the double-quoted text after "=", its escapes undone.
std::optional<fs::path> folderOfValue(std::string_view value, const fs::path& home)
{
    value = trimmedLeft(value);
    if (value.empty() || value.front() != '"') {
        return std::nullopt;
    }
    std::string text;
    bool closed = false;
    for (std::size_t index = 1; index < value.size(); ++index) {
        const char c = value[index];
        // A backslash makes the next character literal, so \" does not end the value. At the very
        // end of the text it is kept, but the value is then rejected as unclosed.
        if (c == '\\' && index + 1 < value.size()) {
            text += value[++index];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            text += c;
        }
    }
    if (!closed) {
        return std::nullopt;
    }
    constexpr std::string_view kHome = "$HOME";
    if (text.starts_with(kHome)) {
        const std::string_view rest = std::string_view(text).substr(kHome.size());
        if (rest.empty()) {
            return home;
        }
        if (rest.front() != '/') {
            return std::nullopt;  // "$HOMEWORK" is no variable of the file's syntax
        }
        // The leading slash has to go, because joining an absolute path would discard home:
        // "$HOME/Docs" is joined as "Docs".
        return withoutTrailingSeparator(home / rest.substr(1));
    }
    if (text.starts_with('/')) {
        return withoutTrailingSeparator(text);
    }
    return std::nullopt;
}

}  // namespace

UserFolders parseUserFolders(std::string_view userDirsText, const fs::path& home)
{
    UserFolders folders{home / "Documents", home / "Desktop", home / "Downloads"};
    const std::pair<std::string_view, fs::path*> keys[] = {
        {"XDG_DOCUMENTS_DIR", &folders.documents},
        {"XDG_DESKTOP_DIR", &folders.desktop},
        {"XDG_DOWNLOAD_DIR", &folders.download},
    };
    while (!userDirsText.empty()) {
        const std::size_t end = userDirsText.find('\n');
        std::string_view line = trimmedLeft(userDirsText.substr(0, end));
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        userDirsText.remove_prefix(end == std::string_view::npos ? userDirsText.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
            key.remove_suffix(1);
        }
        for (const auto& [name, folder] : keys) {
            // When a key occurs twice, the later usable value wins.
            if (key == name) {
                if (auto value = folderOfValue(line.substr(equals + 1), home)) {
                    *folder = *value;
                }
            }
        }
    }
    return folders;
}

}  // namespace lumera::personal
