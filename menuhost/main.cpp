// menuhost: the device's File Explorer for the context menu of files on the device.
#include <iostream>

#include "platform/DeviceRoot.h"
#include "menuhost/hostCommandLine.h"

int main(int argc, char** argv)
{
    using namespace lumera;
    // Skipping argv[0] keeps the program's own name from being read as a command.
    const auto command = menuhost::parseCommand({argv + 1, argv + argc});
    if (!command) {
        std::cerr << menuhost::usageText();
        return menuhost::kExitUsage;
    }
    // Help is answered before the device search, so it works where no device root is found.
    if (command->kind == menuhost::Command::help) {
        std::cout << menuhost::usageText();
        return menuhost::kExitSuccess;
    }
    const platform::DeviceRootSearch search = platform::findDeviceRootOfRunningProgram();
    if (!search.root) {
        std::cerr << "menuhost: " << search.failureMessage << '\n';
        return menuhost::kExitFailure;
    }
    // The second member is the folder of the running program, which need not be the current
    // folder.
    const menuhost::HostSetting setting{*search.root, platform::runningProgramHostPath().parent_path()};
    return menuhost::runCommand(*command, setting, std::cout, std::cerr);
}
