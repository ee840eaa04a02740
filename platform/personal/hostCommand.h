#pragma once
// The host command "lumera": lays out or renews the personal device, joins the user's folders
// to it and starts Lumera on it; sets or clears the start at login; sends files to Lumera.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/personal/PersonalDevice.h"

namespace lumera::personal {

struct HostCommandSetting {
    HostEnvironment environment;
    std::filesystem::path installFolder;  // the installed programs the device's are copies of
    std::filesystem::path hostCommand;    // this program's own file, for the autostart entry
};

// Starts a program of the device with the device root in $LUMERA_DEVICE_ROOT. With replace,
// the program takes this process's place (a return is a failure); otherwise its exit status is
// returned once it ends. A negative return is a start that failed, said in failure.
using DeviceProgramStarter =
    std::function<int(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& deviceRoot, bool replace, std::string& failure)>;

inline constexpr int kHostCommandFailure = 1;
inline constexpr int kHostCommandUsage = 2;

// Runs the command line (without the program name). Lines for the user go to out, and
// problems to err, one line each, "lumera: " first.
int runHostCommand(const std::vector<std::string>& arguments, const HostCommandSetting& setting,
                   const DeviceProgramStarter& start, std::ostream& out, std::ostream& err);

// The real starter: posix_spawn and wait, or exec.
int startDeviceProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& deviceRoot, bool replace, std::string& failure);

}  // namespace lumera::personal
