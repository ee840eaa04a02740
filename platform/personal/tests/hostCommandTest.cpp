// The host command on a fresh home folder: the first start lays the device out and starts
// Lumera on it, a second renews nothing, and each thing it cannot do is said in one line.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

#include "platform/personal/tests/freshHome.h"
#include "platform/personal/hostCommand.h"

extern char** environ;

namespace lumera::personal {
namespace {

namespace fs = std::filesystem;
using testing::FreshHome;

// One call that the command made to its starter, with the values it passed.
struct Start {
    fs::path program;
    std::vector<std::string> arguments;
    fs::path deviceRoot;
    bool replace;
};

// What a run left behind: its exit status, the full text of both streams and the starts in the
// order they were asked for.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
    std::vector<Start> starts;
};

// Runs the command in this process with a starter that records each call and answers 0. No program
// runs, and a start with replace returns here, so the test can look at what was asked for.
CommandRun runCommand(const std::vector<std::string>& arguments, const HostCommandSetting& setting)
{
    CommandRun run;
    std::ostringstream out;
    std::ostringstream err;
    auto start = [&](const fs::path& program, const std::vector<std::string>& args, const fs::path& root,
                     bool replace, std::string&) {
        run.starts.push_back({program, args, root, replace});
        return 0;
    };
    run.status = runHostCommand(arguments, setting, start, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(HostCommand, FirstStartLaysOutTheDeviceLinksTheFoldersAndStartsLumera)
{
    FreshHome fresh;
    fs::create_directories(fresh.home() / "Dokumente");
    fs::create_directories(fresh.home() / "Desktop");
    // Three ways to name a folder: documents has a name of its own, download is the home folder
    // itself, and desktop is not named, so it falls back to Desktop under home.
    fresh.writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n");

    const CommandRun first = runCommand({"-platform", "offscreen"}, fresh.setting());

    const fs::path device = fresh.device();
    const fs::path programs = device / "Program Files" / "Lumera";
    EXPECT_EQ(first.status, 0);
    // The download folder that gets no link is passed over without a message.
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, "lumera: laid out your device in " + device.string() + "\n");
    EXPECT_EQ(fresh.read(programs / "Lumera.exe"), "viewer");
    EXPECT_EQ(fresh.read(programs / "emn" / "Lumera.emn.fre"), "French");
    EXPECT_EQ(fs::read_symlink(device / "My Documents"), fresh.home() / "Dokumente");
    EXPECT_EQ(fs::read_symlink(device / "Desktop"), fresh.home() / "Desktop");
    // symlink_status does not follow links, so even a dangling link would count as existing and
    // fail this.
    EXPECT_FALSE(fs::exists(fs::symlink_status(device / "Downloads")));  // the home folder itself
    // The extension is registered from the copies, then Lumera takes the command's place.
    ASSERT_EQ(first.starts.size(), 2u);
    // Registration must come first, since the start of Lumera ends the real command. It runs
    // without replace for the same reason.
    EXPECT_EQ(first.starts[0].program, programs / "menuhost");
    EXPECT_EQ(first.starts[0].arguments, (std::vector<std::string>{"register", (programs / "lumeramenu.dll").string()}));
    EXPECT_FALSE(first.starts[0].replace);
    EXPECT_EQ(first.starts[1].program, programs / "Lumera.exe");
    EXPECT_EQ(first.starts[1].arguments, (std::vector<std::string>{"-platform", "offscreen"}));
    EXPECT_EQ(first.starts[1].deviceRoot, device);
    EXPECT_TRUE(first.starts[1].replace);

    // The second start copies, links and registers nothing, and says nothing.
    const auto copyTime = fs::last_write_time(programs / "Lumera.exe");
    const CommandRun second = runCommand({}, fresh.setting());
    EXPECT_EQ(second.out + second.err, "");
    // Registration depends on something having been copied, so only the start of Lumera is left.
    ASSERT_EQ(second.starts.size(), 1u);
    EXPECT_EQ(second.starts[0].program, programs / "Lumera.exe");
    // An unchanged time shows that the copy was not written again, even with the same bytes.
    EXPECT_EQ(fs::last_write_time(programs / "Lumera.exe"), copyTime);

    // A newer install renews the copies and registers them again.
    fresh.write(fresh.install() / "lumeramenu.dll", "extension 2");
    // Setting the time an hour ahead makes the change plain without relying on the clock's
    // resolution.
    fs::last_write_time(fresh.install() / "lumeramenu.dll", copyTime + std::chrono::hours(1));
    const CommandRun third = runCommand({}, fresh.setting());
    EXPECT_EQ(fresh.read(programs / "lumeramenu.dll"), "extension 2");
    // The registration and Lumera again, as on the first start.
    EXPECT_EQ(third.starts.size(), 2u);
}

TEST(HostCommand, StartsLumeraWithoutADocumentsFolderAndSaysSo)
{
    FreshHome fresh;
    const CommandRun run = runCommand({}, fresh.setting());
    // Compares the whole text: the desktop and download folders are missing too, but only the
    // documents folder is worth a line.
    EXPECT_EQ(run.err, "lumera: no documents folder: " + (fresh.home() / "Documents").string() +
                           " does not exist, so My Documents is not linked (create it, or name yours "
                           "as XDG_DOCUMENTS_DIR in user-dirs.dirs)\n");
    EXPECT_EQ(run.status, 0);
    // Stops the test here when nothing was started, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(run.starts.empty());
    EXPECT_EQ(run.starts.back().program.filename(), "Lumera.exe");
}

TEST(HostCommand, UsesTheDeviceNamedInTheEnvironmentAndRefusesOneThatIsNot)
{
    FreshHome fresh;
    HostCommandSetting setting = fresh.setting();
    // A root named in the environment takes the place of the default one under the data folder.
    setting.environment.deviceRoot = fresh.folder() / "elsewhere";
    EXPECT_EQ(runCommand({}, setting).starts.back().deviceRoot, fresh.folder() / "elsewhere");
    EXPECT_TRUE(fs::exists(fresh.folder() / "elsewhere" / "Program Files" / "Lumera" / "Lumera.exe"));

    // One foreign file and no Program Files folder is what makes this folder unfit to be a device.
    fresh.write(fresh.folder() / "papers" / "thesis.odt", "mine");
    setting.environment.deviceRoot = fresh.folder() / "papers";
    const CommandRun refused = runCommand({}, setting);
    EXPECT_EQ(refused.status, kHostCommandFailure);
    EXPECT_EQ(refused.err, "lumera: " + (fresh.folder() / "papers").string() +
                               " is not a Lumera device (it holds other files and no Program Files "
                               "folder): left as it is\n");
    // The refusal comes before the programs are copied, so neither the registration nor Lumera is
    // started.
    EXPECT_TRUE(refused.starts.empty());
}

TEST(HostCommand, SaysWhenLumeraIsNotInstalled)
{
    FreshHome fresh;
    // The other installed programs stay; the missing Lumera.exe alone makes the install count as
    // absent.
    fs::remove(fresh.install() / "Lumera.exe");
    const CommandRun run = runCommand({}, fresh.setting());
    EXPECT_EQ(run.status, kHostCommandFailure);
    EXPECT_EQ(run.err, "lumera: Lumera's programs are not installed in " + fresh.install().string() +
                           " (install Lumera again)\n");
    // The install is checked before the device is prepared, so a failed run leaves no half-made
    // device in the home folder.
    EXPECT_FALSE(fs::exists(fresh.device()));
}

TEST(HostCommand, SendsFilesThroughTheDevicesHost)
{
    FreshHome fresh;
    fs::create_directories(fresh.home() / "Documents");
    // Neither file exists: the command passes names on without looking at them, and b.rtf stays
    // relative.
    const CommandRun run = runCommand({"--send", "/home/x/a.doc", "b.rtf"}, fresh.setting());
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.starts.empty());
    // The last start is the one to check, since a new device registers the extension first, also
    // through menuhost.
    EXPECT_EQ(run.starts.back().program, fresh.device() / "Program Files" / "Lumera" / "menuhost");
    EXPECT_EQ(run.starts.back().arguments,
              (std::vector<std::string>{"invoke", "Lumera CM", "/home/x/a.doc", "b.rtf"}));
    EXPECT_TRUE(run.starts.back().replace);
}

TEST(HostCommand, OptionsAndTheirMistakes)
{
    FreshHome fresh;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // The cases share one home and run in order, so "off" finds the entry that "on" wrote. The
    // first two differ in that one lacks the word and the other has a wrong one.
    const Case cases[] = {
        {{"--autostart"}, kHostCommandUsage, "lumera: --autostart takes on or off (lumera --help says more)\n"},
        {{"--autostart", "yes"}, kHostCommandUsage, "lumera: --autostart takes on or off (lumera --help says more)\n"},
        {{"--send"}, kHostCommandUsage, "lumera: --send takes the files to send (lumera --help says more)\n"},
        {{"--autostart", "on"}, 0, ""},
        {{"--autostart", "off"}, 0, ""},
    };
    for (const Case& c : cases) {
        const CommandRun run = runCommand(c.arguments, fresh.setting());
        EXPECT_EQ(run.status, c.status) << c.arguments.size();
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.starts.empty());
    }
    // Holds after all the cases together: neither a usage mistake nor the autostart switch lays
    // out a device.
    EXPECT_FALSE(fs::exists(fresh.device()));
    const CommandRun help = runCommand({"--help"}, fresh.setting());
    EXPECT_TRUE(help.out.starts_with("Usage: lumera [--autostart on|off]")) << help.out;
}

// The installed command finds the programs at their place beside it and hands Lumera the device.
TEST(InstalledHostCommand, StartsTheDevicesLumera)
{
    // Unlike the tests above, this one runs the built command as a process of its own, with the
    // real starter and a real exec.
    FreshHome fresh;
    const fs::path prefix = fresh.folder() / "prefix";
    fs::create_directories(prefix / "bin");
    // A copy and not a link: the command finds itself through /proc/self/exe, which resolves links
    // and would lead back to the build folder.
    fs::copy_file(LUMERA_COMMAND, prefix / "bin" / "lumera");
    const fs::path programs = prefix / LUMERA_INSTALLED_PROGRAMS_DIR;
    // This Lumera is a script that writes the device root and then its arguments to "started",
    // each followed by a bar, because printf repeats its format for every argument. With no
    // menuhost in this install, the registration is skipped.
    fresh.write(programs / "Lumera.exe",
                "#!/bin/sh\nprintf '%s|' \"$LUMERA_DEVICE_ROOT\" \"$@\" > \"$LUMERA_DEVICE_ROOT/started\"\n");
    // The script must be executable, and the device's copy takes that over; otherwise execv would
    // refuse it.
    fs::permissions(programs / "Lumera.exe", fs::perms::owner_all);
    fs::create_directories(fresh.home() / "Documents");

    const std::string home = "HOME=" + fresh.home().string();
    // A list made by hand keeps the tester's own LUMERA_DEVICE_ROOT and XDG variables out, so the
    // default device under this home is used. It points into home, which must outlive the spawn.
    std::vector<char*> environment{const_cast<char*>(home.c_str()), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    const std::string command = (prefix / "bin" / "lumera").string();
    char* argv[] = {const_cast<char*>(command.c_str()), const_cast<char*>("--select"),
                    const_cast<char*>("a b.doc"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, command.c_str(), nullptr, nullptr, argv, environment.data()), 0);
    int status = 0;
    ::waitpid(child, &status, 0);

    // exec keeps the process id, so this is the exit status of the script, not of the command
    // before it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // "a b.doc" between two bars shows that the space did not split the argument.
    EXPECT_EQ(fresh.read(fresh.device() / "started"), fresh.device().string() + "|--select|a b.doc|");
    EXPECT_EQ(fs::read_symlink(fresh.device() / "My Documents"), fresh.home() / "Documents");
}

}  // namespace
}  // namespace lumera::personal
