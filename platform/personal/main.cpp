// lumera: the host command that lays out the personal device and starts Lumera on it.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/personal/hostCommand.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    using namespace lumera::personal;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        self = fs::absolute(argv[0]);
    }
    HostCommandSetting setting{
        HostEnvironment::ofProcess(),
        // The programs that devices are copied from, at their place relative to this one.
        (self.parent_path() / LUMERA_INSTALLED_PROGRAMS_FROM_COMMAND).lexically_normal(),
        self,
    };
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runHostCommand(arguments, setting, startDeviceProgram, std::cout, std::cerr);
}
