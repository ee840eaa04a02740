#pragma once
// Starting Lumera when the user logs in: an XDG autostart entry in <config home>/autostart/.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumera::personal {

// The autostart entry's file: <config home>/autostart/Lumera.desktop (the name of the installed
// desktop entry, which it stands in for at login).
std::filesystem::path autostartEntryPath(const std::filesystem::path& configHome);

// A desktop entry's Exec word for a program path: double-quoted with the entry's escapes, so
// that a path with blanks, quotes, "$" or "%" runs as it stands.
std::string desktopExecWord(std::string_view program);

// The entry that runs the host command at login.
std::string autostartEntryText(const std::filesystem::path& hostCommand);

// Writes (on) or removes (off) the entry. Returns the one line to tell the user; failed is set
// when it could not be done.
std::string setAutostart(bool on, const std::filesystem::path& configHome,
                         const std::filesystem::path& hostCommand, bool& failed);

}  // namespace lumera::personal
