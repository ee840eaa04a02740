/*
 * Turns a command line into usage text, a changed autostart entry, files handed to menuhost, or a
 * started Lumera. The last two first go through readyDevice, which checks the install, prepares
 * the root, renews the program copies and links the user's folders, and yields the root or nothing
 * after a complaint. Programs are launched through the starter that the caller passes in, so this
 * flow also runs without real processes; startDeviceProgram is the starter that does launch them.
 * Replacing this process is the last step, since nothing here runs after it succeeds.
 */
#include "platform/personal/hostCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/personal/Autostart.h"

extern char** environ;

namespace lumera::personal {

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "Usage: lumera [--autostart on|off] [--send FILE...] [LUMERA OPTIONS...]\n"
    "Lays out your Lumera device, or renews its programs from the installed ones, links your\n"
    "documents, desktop and download folders into it (My Documents, Desktop, Downloads) and\n"
    "starts Lumera on it. The device is $LUMERA_DEVICE_ROOT when set, otherwise\n"
    "$XDG_DATA_HOME/lumera/device (~/.local/share/lumera/device).\n"
    "\n"
    "  --autostart on|off  start Lumera when you log in, or no longer\n"
    "  --send FILE...      add the files to Lumera's Files to View, as the file manager's\n"
    "                      \"Send to Lumera\" does (files in your linked folders)\n"
    "  --help              show this text\n"
    "\n"
    "Other options go to Lumera (Lumera.exe --help lists them).\n";

// Keeps only a reference, so the stream must outlive it. One type serves both streams, which gives
// news and problems the same prefix.
class Say {
public:
    explicit Say(std::ostream& stream) : stream_(stream) {}
    // Flushed at once: the process may be replaced by Lumera next.
    void operator()(const std::string& line) const { stream_ << "lumera: " << line << std::endl; }

private:
    std::ostream& stream_;
};

// The device laid out or renewed and its folders joined; nothing after a line on err when it
// cannot be used.
std::optional<fs::path> readyDevice(const HostCommandSetting& setting, const DeviceProgramStarter& start,
                                    const Say& say, const Say& complain)
{
    const fs::path root = personalDeviceRoot(setting.environment);
    const fs::path programFolder = programFolderOf(root);
    // The checks that take this do not throw: a path that cannot be examined counts as absent.
    std::error_code error;
    if (!fs::is_regular_file(setting.installFolder / "Lumera.exe", error)) {
        complain("Lumera's programs are not installed in " + setting.installFolder.string() +
                 " (install Lumera again)");
        return std::nullopt;
    }
    // Has to be asked before the renewal, which puts Lumera.exe there; later the answer would be
    // false even for a new device.
    const bool isNew = !fs::exists(programFolder / "Lumera.exe", error);
    std::string failure;
    if (!prepareDeviceRoot(root, failure)) {
        complain(failure);
        return std::nullopt;
    }
    const Renewal renewal = renewProgramCopies(setting.installFolder, programFolder);
    if (!renewal.failure.empty()) {
        complain(renewal.failure);
        return std::nullopt;
    }
    // These lines are warnings: a folder that cannot be linked does not keep Lumera from starting.
    for (const std::string& line :
         linkUserFolders(root, userFoldersOf(setting.environment), setting.environment.home)) {
        complain(line);
    }
    if (!renewal.copied.empty()) {
        // The file manager's item works before Lumera's first start, which registers it again.
        const fs::path menuhost = programFolder / "menuhost";
        const fs::path extension = programFolder / "lumeramenu.dll";
        if (fs::exists(menuhost, error) && fs::exists(extension, error)) {
            std::string registerFailure;
            // Runs with replace false because this process still has Lumera to start. Only a
            // negative result, a failed start, is reported, and even that leaves the device
            // usable.
            if (start(menuhost, {"register", extension.string()}, root, false, registerFailure) < 0) {
                complain(registerFailure);
            }
        }
    }
    if (isNew) {
        say("laid out your device in " + root.string());
    }
    return root;
}

int startLumera(const std::vector<std::string>& lumeraArguments, const HostCommandSetting& setting,
                const DeviceProgramStarter& start, const Say& say, const Say& complain)
{
    const auto root = readyDevice(setting, start, say, complain);
    if (!root) {
        return kHostCommandFailure;
    }
    std::string failure;
    // With replace true the real starter comes back only on failure; a status of zero or more
    // comes from a starter that returns, such as a test's.
    const int status = start(programFolderOf(*root) / "Lumera.exe", lumeraArguments, *root, true, failure);
    if (status < 0) {
        complain(failure);
        return kHostCommandFailure;
    }
    return status;
}

int sendFiles(const std::vector<std::string>& files, const HostCommandSetting& setting,
              const DeviceProgramStarter& start, const Say& say, const Say& complain)
{
    const auto root = readyDevice(setting, start, say, complain);
    if (!root) {
        return kHostCommandFailure;
    }
    // The names follow the two fixed words unchanged: "--send a.doc b.rtf" becomes invoke, "Lumera
    // CM", a.doc, b.rtf.
    std::vector<std::string> arguments{"invoke", "Lumera CM"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::string failure;
    const int status = start(programFolderOf(*root) / "menuhost", arguments, *root, true, failure);
    if (status < 0) {
        complain(failure);
        return kHostCommandFailure;
    }
    return status;
}

}  // namespace

int runHostCommand(const std::vector<std::string>& arguments, const HostCommandSetting& setting,
                   const DeviceProgramStarter& start, std::ostream& out, std::ostream& err)
{
    const Say say(out);
    const Say complain(err);
    // Only the first argument selects an action. In "--select --help" both words go to Lumera.
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (!arguments.empty() && arguments[0] == "--autostart") {
        // The count is tested first, so arguments[1] is not read when it is absent.
        if (arguments.size() != 2 || (arguments[1] != "on" && arguments[1] != "off")) {
            complain("--autostart takes on or off (lumera --help says more)");
            return kHostCommandUsage;
        }
        bool failed = false;
        // One line comes back for success and failure alike; failed decides which stream gets it.
        const std::string line =
            setAutostart(arguments[1] == "on", setting.environment.configHome, setting.hostCommand, failed);
        (failed ? complain : say)(line);
        return failed ? kHostCommandFailure : 0;
    }
    if (!arguments.empty() && arguments[0] == "--send") {
        if (arguments.size() < 2) {
            complain("--send takes the files to send (lumera --help says more)");
            return kHostCommandUsage;
        }
        return sendFiles({arguments.begin() + 1, arguments.end()}, setting, start, say, complain);
    }
    return startLumera(arguments, setting, start, say, complain);
}

int startDeviceProgram(const fs::path& program, const std::vector<std::string>& arguments,
                       const fs::path& deviceRoot, bool replace, std::string& failure)
{
    // The pointers refer to the caller's strings, which must stay unchanged until the program is
    // started. By convention the program's own path comes first and a null pointer ends the list.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Changes this process's own environment, which both execv and the spawn below pass on; the 1
    // overwrites an inherited value.
    if (::setenv("LUMERA_DEVICE_ROOT", deviceRoot.c_str(), 1) != 0) {
        failure = std::string("cannot set LUMERA_DEVICE_ROOT: ") + std::strerror(errno);
        return -1;
    }
    if (replace) {
        ::execv(program.c_str(), argv.data());
        // Reached only when execv failed, so errno holds its reason.
        failure = "cannot start " + program.string() + ": " + std::strerror(errno);
        return -1;
    }
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, hence strerror(error) below.
    const int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        failure = "cannot start " + program.string() + ": " + std::strerror(error);
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; then it is taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Follows the shell's convention: exit 3 gives 3, and death by signal 9 gives 137. Neither is
    // negative, so they cannot be mistaken for a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace lumera::personal
