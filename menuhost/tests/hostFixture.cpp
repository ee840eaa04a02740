/*
 * Builds a temporary device for a test and runs host commands on it in two ways that both yield a
 * CommandResult. SetUp puts the extension library and the host program on the device but registers
 * nothing, so a test that needs the menu item calls registerExtension first. One way parses and
 * runs the command in this process; the other spawns the installed copy and collects its output
 * through files. The document and request-file helpers work on that same device.
 */
#include "menuhost/tests/hostFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "menuhost/hostCommandLine.h"
#include "platform/platformConstants.h"

extern char** environ;

namespace lumera::menuhost::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so requestFileExists is needed to tell a missing
// request from an empty one.
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void HostTest::SetUp()
{
    installFolder_ = device_.host() / "Program Files" / "Lumera";
    fs::create_directories(installFolder_);
    fs::copy_file(LUMERAMENU_LIBRARY, installFolder_ / "lumeramenu.dll");
    fs::copy_file(MENUHOST_PROGRAM, installFolder_ / "menuhost");
    // The extension finds its device from its own file; the variable would override that.
    ::unsetenv(platform::kDeviceRootVariable);
}

void HostTest::TearDown() {}

CommandResult HostTest::run(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const auto command = parseCommand(arguments);
    if (!command) {
        return {kExitUsage, "", usageText()};
    }
    const int status = runCommand(*command, HostSetting{device_.root(), installFolder_}, out, err);
    return {status, out.str(), err.str()};
}

CommandResult HostTest::runInstalled(const std::vector<std::string>& arguments, const fs::path& folder)
{
    // The capture files lie beside the device's folder, so they never appear on the device under
    // test.
    const fs::path out = device_.host() / ".." / (device_.host().filename().string() + ".out");
    const fs::path err = device_.host() / ".." / (device_.host().filename().string() + ".err");
    const std::string program = (installFolder_ / "menuhost").string();
    // The array holds pointers into program and arguments, which both outlive the spawn.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order they were added, so the output files are opened before the folder
    // changes.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    // The child inherits this process's environment, from which SetUp removed the device root
    // variable.
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (started == 0) {
        ::waitpid(child, &status, 0);
    }
    // If the spawn failed, status is still -1, whose low seven bits are set; WIFEXITED is then
    // false and the result is -1, as for a child ended by a signal.
    CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentOf(out), contentOf(err)};
    fs::remove(out);
    fs::remove(err);
    return result;
}

void HostTest::registerExtension()
{
    const CommandResult result = run({"register", "lumeramenu.dll"});
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
}

fs::path HostTest::document(const fs::path& relative)
{
    device_.writeFile(fs::path("My Documents") / relative, "text\n");
    return device_.host() / "My Documents" / relative;
}

std::string HostTest::requestFileBytes() const
{
    return contentOf(device_.root().requestFileHostPath());
}

bool HostTest::requestFileExists() const
{
    return fs::exists(device_.root().requestFileHostPath());
}

}  // namespace lumera::menuhost::testing
