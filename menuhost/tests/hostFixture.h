#pragma once
// A temporary device with lumeramenu.dll and menuhost installed in "\Program Files\Lumera",
// and ways to run the host's commands on it: in this process, or as the installed program.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/TemporaryDevice.h"

namespace lumera::menuhost::testing {

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a command through runCommand, with the install folder as the program's folder.
    CommandResult run(const std::vector<std::string>& arguments);
    // Runs the installed menuhost in folder, with $LUMERA_DEVICE_ROOT unset.
    CommandResult runInstalled(const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder);

    // Registers the installed lumeramenu.dll.
    void registerExtension();
    // A file in "My Documents"; its host path.
    std::filesystem::path document(const std::filesystem::path& relative);
    std::string requestFileBytes() const;
    bool requestFileExists() const;

    platform::TemporaryDevice device_;
    std::filesystem::path installFolder_;
};

}  // namespace lumera::menuhost::testing
