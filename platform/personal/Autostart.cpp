/*
 * Turns starting at login on or off by writing or deleting a single desktop entry file.
 * setAutostart takes the path and the text from the other functions, does the file work and
 * reports the outcome both as a message and as a flag.
 */
#include "platform/personal/Autostart.h"

#include <fstream>
#include <system_error>

namespace lumera::personal {

namespace fs = std::filesystem;

fs::path autostartEntryPath(const fs::path& configHome)
{
    return configHome / "autostart" / "Lumera.desktop";
}

std::string desktopExecWord(std::string_view program)
{
    // Inside the quotes, " ` $ and \ take a backslash; the value's own escaping then doubles
    // every backslash, and a field code's % is doubled.
    std::string quoted = "\"";
    // A dollar sign comes out as two backslashes and the dollar, a backslash as four backslashes,
    // a percent sign as two: /a$b%c becomes "/a\\$b%%c", quotes included.
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        } else if (c == '\\') {
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string autostartEntryText(const fs::path& hostCommand)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Lumera\n"
           "Comment=Shows the text of your documents\n"
           "Exec=" + desktopExecWord(hostCommand.string()) + "\n"
           "Icon=lumera\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string setAutostart(bool on, const fs::path& configHome, const fs::path& hostCommand, bool& failed)
{
    const fs::path entry = autostartEntryPath(configHome);
    std::error_code error;
    failed = false;
    if (!on) {
        // remove returns false both on an error and when there was no entry; the error code tells
        // them apart, and a missing entry is no failure.
        if (!fs::remove(entry, error)) {
            failed = static_cast<bool>(error);
            return error ? "cannot remove " + entry.string() + ": " + error.message()
                         : "Lumera was not set to start at login";
        }
        return "Lumera no longer starts at login (removed " + entry.string() + ")";
    }
    fs::create_directories(entry.parent_path(), error);
    // Written under another name in the same folder and then renamed, so that a reader finds the
    // old entry or the complete new one, not half a file.
    const fs::path fresh = entry.string() + ".new";
    {
        std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
        file << autostartEntryText(hostCommand);
        // Closing flushes the buffered text, so a full disk shows in the test below; left to the
        // destructor, that error would be lost.
        file.close();
        if (!file) {
            failed = true;
            fs::remove(fresh, error);
            return "cannot write " + entry.string();
        }
    }
    fs::rename(fresh, entry, error);
    if (error) {
        failed = true;
        return "cannot write " + entry.string() + ": " + error.message();
    }
    return "Lumera starts at login (" + entry.string() + ")";
}

}  // namespace lumera::personal
