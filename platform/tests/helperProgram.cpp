// A small program that the platform tests start as a child process.
//   exit CODE                              ends at once with CODE
//   wait-for FILE CODE                     ends with CODE once FILE exists
//   echo-args OUTPUT ARGUMENTS...          writes each argument on its own line into OUTPUT
//   hold-event ROOT NAME READY RELEASE     creates the named event NAME on device root ROOT,
//                                          writes READY ("1" when it was new, "0" when it already
//                                          existed), then holds it until RELEASE exists
//   find-window-as UID ROOT CLASS TITLE    becomes user UID, then ends with 0 when it finds the
//                                          window of that class and title on device root ROOT
//   complain CODE FLOOD LINES...           writes FLOOD bytes of "x" and a line break, then each
//                                          line, to standard error, and ends with CODE
//   write-registry ROOT WRITER COUNT       sets COUNT values WRITER0, WRITER1, ... of the key
//                                          "Writers" in the registry of device root ROOT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/DeviceRoot.h"
#include "platform/InstanceChannel.h"
#include "platform/NamedEvent.h"
#include "platform/Registry.h"
#include "platform/TextConversion.h"

namespace {

// The helper gives up after this long, so a failed test never leaves it behind.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kUsageError = 99;
constexpr int kTimedOut = 98;

bool waitForFile(const char* path)
{
    const auto end = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Starts a child of its own that waits too, and writes "<own pid> <child pid>" to pidFile
// (whole, through a rename), then waits for a file that never comes.
int spawnChildAndHang(const char* pidFile)
{
    const pid_t child = ::fork();
    if (child < 0) {
        return kUsageError;
    }
    if (child == 0) {
        waitForFile("/nonexistent/never");
        ::_exit(kTimedOut);
    }
    const std::string part = std::string(pidFile) + ".part";
    std::ofstream(part) << ::getpid() << ' ' << child << '\n';
    std::filesystem::rename(part, pidFile);
    return waitForFile("/nonexistent/never") ? 0 : kTimedOut;
}

int holdEvent(const char* root, const char* name, const char* ready, const char* release)
{
    const lumera::platform::DeviceRoot device{std::filesystem::path(root)};
    const auto event = lumera::platform::createNamedEvent(device, lumera::platform::utf8ToWide(name));
    if (!event) {
        return kUsageError;
    }
    const std::string partial = std::string(ready) + ".part";
    std::ofstream(partial) << (event->alreadyExisted() ? "0" : "1");
    std::filesystem::rename(partial, ready);
    return waitForFile(release) ? 0 : kTimedOut;
}

int findWindowAs(const char* user, const char* root, const char* windowClass, const char* title)
{
    const auto uid = static_cast<uid_t>(std::atoi(user));
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
        return kUsageError;
    }
    const lumera::platform::DeviceRoot device{std::filesystem::path(root)};
    return lumera::platform::findInstanceWindow(device, lumera::platform::utf8ToWide(windowClass),
                                                lumera::platform::utf8ToWide(title))
               ? 0
               : 1;
}

int writeRegistry(const char* root, const std::string& writer, int count)
{
    const lumera::platform::DeviceRoot device{std::filesystem::path(root)};
    lumera::platform::Registry registry = lumera::platform::Registry::ofDevice(device);
    for (int index = 0; index < count; ++index) {
        const std::string name = writer + std::to_string(index);
        if (!registry.setStringValue(u"Writers", lumera::platform::utf8ToWide(name),
                                     lumera::platform::utf8ToWide("value of " + name))) {
            return 1;
        }
    }
    return 0;
}

int complain(int code, std::size_t flood, char** lines, int count)
{
    const std::string block(64 * 1024, 'x');
    for (std::size_t written = 0; written < flood; written += block.size()) {
        std::fwrite(block.data(), 1, std::min(block.size(), flood - written), stderr);
    }
    std::fputc('\n', stderr);
    for (int index = 0; index < count; ++index) {
        std::fprintf(stderr, "%s\n", lines[index]);
    }
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit" && argc == 3) {
        return std::atoi(argv[2]);
    }
    if (mode == "wait-for" && argc == 4) {
        return waitForFile(argv[2]) ? std::atoi(argv[3]) : kTimedOut;
    }
    if (mode == "spawn-child-and-hang" && argc == 3) {
        return spawnChildAndHang(argv[2]);
    }
    if (mode == "echo-args" && argc >= 3) {
        std::ofstream output(argv[2], std::ios::binary);
        for (int index = 3; index < argc; ++index) {
            output << argv[index] << '\n';
        }
        return 0;
    }
    if (mode == "hold-event" && argc == 6) {
        return holdEvent(argv[2], argv[3], argv[4], argv[5]);
    }
    if (mode == "find-window-as" && argc == 6) {
        return findWindowAs(argv[2], argv[3], argv[4], argv[5]);
    }
    if (mode == "complain" && argc >= 4) {
        return complain(std::atoi(argv[2]), std::strtoul(argv[3], nullptr, 10), argv + 4, argc - 4);
    }
    if (mode == "write-registry" && argc == 5) {
        return writeRegistry(argv[2], argv[3], std::atoi(argv[4]));
    }
    return kUsageError;
}
