#pragma once
// menuhost's command line: what it is asked to do, and doing it.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace lumera::platform {
class DeviceRoot;
}

namespace lumera::menuhost {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Where the host works: the device, and the folder searched first for handler libraries.
struct HostSetting {
    const platform::DeviceRoot& device;
    std::filesystem::path programFolder;
};

struct Command {
    enum Kind { help, list, invoke, registerLibrary } kind;
    std::string item;                // invoke: the item's number or verb; register: the library
    std::vector<std::string> files;  // list, invoke
};

// The command that the arguments (without the program name) give; nothing for a wrong command
// line.
std::optional<Command> parseCommand(const std::vector<std::string>& arguments);

// Runs the command; the exit status.
int runCommand(const Command& command, const HostSetting& setting, std::ostream& out,
               std::ostream& err);

// The usage text, also printed for --help.
std::string usageText();

}  // namespace lumera::menuhost
