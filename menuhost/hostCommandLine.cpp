/*
 * Turns the program's arguments into a Command and carries it out, giving an exit status.
 * parseCommand only checks the shape of the line; runCommand hands the work to listItems,
 * invokeItem or registerLibrary. The first two translate the files to device paths and build a
 * ContextMenuHost for that one command, so an item number from list holds for invoke only while
 * the same handlers add the same items. Results go to out and complaints to err, each with the
 * program's name in front.
 */
#include "menuhost/hostCommandLine.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/Com.h"
#include "menuhost/ContextMenuHost.h"
#include "platform/DeviceRoot.h"
#include "platform/Libraries.h"
#include "platform/TextConversion.h"
#include "unicode/asciiCase.h"
#include "platform/platformConstants.h"

namespace lumera::menuhost {

using namespace platform::com;

namespace {

constexpr char kProgramName[] = "menuhost";
constexpr char kNoHandlers[] =
    "no context-menu handler is registered on the device: Lumera registers lumeramenu.dll when "
    "it starts, or run: menuhost register lumeramenu.dll";

void complain(std::ostream& err, const std::string& line)
{
    err << kProgramName << ": " << line << '\n';
}

// The device paths of the files, or nothing after one line on err for the first that is not a
// file on the device.
std::optional<std::vector<std::u16string>> devicePathsOf(const std::vector<std::string>& files,
                                                         const platform::DeviceRoot& device,
                                                         std::ostream& err)
{
    // All or nothing: one unusable file rejects the whole selection, so a handler never sees part
    // of it.
    std::vector<std::u16string> paths;
    for (const std::string& file : files) {
        const auto devicePath = device.devicePath(file);
        if (!devicePath) {
            complain(err, "only files on the device can be sent: " + file + " is not inside " +
                              device.hostRoot().string());
            return std::nullopt;
        }
        // With the error_code form a failed lookup does not throw; it gives false and is reported
        // as a missing file.
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            complain(err, "no such file: " + file);
            return std::nullopt;
        }
        // Counts UTF-16 units, the elements of the device path. A path of exactly the limit
        // passes.
        if (devicePath->size() > platform::kMaxPathCharacters) {
            complain(err, "the device path of " + file + " is longer than the device's " +
                              std::to_string(platform::kMaxPathCharacters) + " characters");
            return std::nullopt;
        }
        paths.push_back(*devicePath);
    }
    return paths;
}

// The index of the item given by its number (from 1, as list prints it) or its verb.
std::optional<std::size_t> findItem(const std::vector<MenuItem>& items, const std::string& wanted)
{
    // all_of is true for an empty text, so that is ruled out first; std::stoul would throw on it.
    // A text of digits alone is taken as a number and never compared with the verbs.
    if (!wanted.empty() && std::ranges::all_of(wanted, [](char c) { return c >= '0' && c <= '9'; })) {
        // At most five digits are converted, so std::stoul cannot overflow. Longer texts become 0,
        // which is no item's number: "3" gives index 2 when there are three items or more,
        // "1000000" gives nothing.
        const std::size_t number = wanted.size() < 6 ? std::stoul(wanted) : 0;
        if (number >= 1 && number <= items.size()) {
            return number - 1;
        }
        return std::nullopt;
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        // Items without a verb can be reached by number only. When two items share a verb, the
        // first in menu order wins.
        if (!items[index].verb.empty() && unicode::equalAsciiIgnoringCase(items[index].verb, wanted)) {
            return index;
        }
    }
    return std::nullopt;
}

int listItems(const std::vector<std::string>& files, const HostSetting& setting, std::ostream& out,
              std::ostream& err)
{
    const auto paths = devicePathsOf(files, setting.device, err);
    if (!paths) {
        return kExitFailure;
    }
    // The host calls the lambda while it is being constructed, so warnings about handlers appear
    // before the first item is printed.
    const ContextMenuHost host(setting.device, setting.programFolder, *paths,
                               [&](const std::string& line) { complain(err, line); });
    if (host.registeredHandlers() == 0) {
        // Having no handlers is not a failure of list: the hint goes to err, nothing is printed to
        // out and the status is still success.
        complain(err, kNoHandlers);
    }
    for (std::size_t index = 0; index < host.items().size(); ++index) {
        const MenuItem& item = host.items()[index];
        out << index + 1 << '\t' << item.verb << '\t' << platform::wideToUtf8(item.text) << '\n';
    }
    return kExitSuccess;
}

int invokeItem(const std::string& wanted, const std::vector<std::string>& files,
               const HostSetting& setting, std::ostream& err)
{
    const auto paths = devicePathsOf(files, setting.device, err);
    if (!paths) {
        return kExitFailure;
    }
    // Must live until invoke has returned, as it owns the handlers and keeps their libraries
    // loaded.
    ContextMenuHost host(setting.device, setting.programFolder, *paths,
                         [&](const std::string& line) { complain(err, line); });
    const auto index = findItem(host.items(), wanted);
    // Tested before the general message, since without any handler the useful advice is to
    // register one, not to look at an empty list.
    if (!index && host.registeredHandlers() == 0) {
        complain(err, kNoHandlers);
        return kExitFailure;
    }
    if (!index) {
        // files.front() relies on parseCommand, which accepts invoke only with at least one file.
        complain(err, "the context menu of " + files.front() + " has no item " + wanted +
                          " (menuhost list shows the items)");
        return kExitFailure;
    }
    // The handler's own result decides the exit status; a success code other than S_OK counts as
    // success too.
    const HRESULT result = host.invoke(*index);
    if (FAILED(result)) {
        complain(err, "the item " + wanted + " failed: " + resultText(result));
        return kExitFailure;
    }
    return kExitSuccess;
}

int registerLibrary(const std::string& name, const HostSetting& setting, std::ostream& err)
{
    // A path of this machine ("/.../lumeramenu.dll", "./x.dll") stands for its device path.
    std::u16string deviceName = platform::utf8ToWide(name);
    // A slash marks a path of this machine. A bare name such as lumeramenu.dll, or a device path
    // written with backslashes, goes to loadLibrary unchanged. A relative path is first completed
    // from the current folder, so that it can be compared with the device's root.
    if (name.find('/') != std::string::npos) {
        const auto devicePath = setting.device.devicePath(std::filesystem::absolute(name));
        if (!devicePath) {
            complain(err, "only a library on the device can be registered: " + name + " is not inside " +
                              setting.device.hostRoot().string());
            return kExitFailure;
        }
        deviceName = *devicePath;
    }
    // Held until the function returns, because registerServer points into the library.
    auto library = platform::loadLibrary(setting.device, deviceName, setting.programFolder);
    if (library == nullptr) {
        complain(err, "cannot load " + name);
        return kExitFailure;
    }
    const auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(library->exportedAddress("DllRegisterServer"));
    if (registerServer == nullptr) {
        complain(err, name + " has no DllRegisterServer");
        return kExitFailure;
    }
    const HRESULT result = registerServer();
    if (FAILED(result)) {
        complain(err, "DllRegisterServer of " + name + " failed: " + resultText(result));
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

// The statuses 0, 1 and 2 in the text are kExitSuccess, kExitFailure and kExitUsage, and the
// command names are the ones parseCommand compares with, so they must change together.
std::string usageText()
{
    return "Usage: menuhost list FILE...\n"
           "       menuhost invoke ITEM FILE...\n"
           "       menuhost register LIBRARY\n"
           "       menuhost --help\n"
           "\n"
           "Shows the device's context menu for FILE... as its File Explorer would: the\n"
           "context-menu handlers registered on the device for every file are loaded and\n"
           "given the files, as device paths, as their selection.\n"
           "\n"
           "  list      prints the menu's items, one a line: number, verb and text, separated\n"
           "            by tabs\n"
           "  invoke    chooses ITEM, given by its number or its verb (\"Lumera CM\" sends the\n"
           "            first file to Lumera)\n"
           "  register  calls DllRegisterServer of LIBRARY, a name looked for beside menuhost\n"
           "            (such as lumeramenu.dll), a device path or a path of this machine\n"
           "            inside the device; Lumera does this at every start\n"
           "\n"
           "FILE is a path of this machine inside the device: the device that holds menuhost,\n"
           "or $LUMERA_DEVICE_ROOT when set.\n"
           "Exit status: 0 on success, 1 when a file is not on the device, an item is not\n"
           "there or a handler fails, 2 for a wrong command line.\n";
}

std::optional<Command> parseCommand(const std::vector<std::string>& arguments)
{
    // With no arguments the name is empty, matches no command and ends in nullopt.
    const std::string name = arguments.empty() ? std::string() : arguments.front();
    if ((name == "--help" || name == "-h") && arguments.size() == 1) {
        return Command{Command::help, {}, {}};
    }
    if (name == "list" && arguments.size() >= 2) {
        return Command{Command::list, {}, {arguments.begin() + 1, arguments.end()}};
    }
    // The item comes before the files: "invoke 2 a.txt b.txt" gives item "2" and two files.
    // Without a file there is no selection to build a menu for, so three arguments are the least.
    if (name == "invoke" && arguments.size() >= 3) {
        return Command{Command::invoke, arguments[1], {arguments.begin() + 2, arguments.end()}};
    }
    // Exactly one library is taken; a second name makes the line wrong instead of being ignored.
    if (name == "register" && arguments.size() == 2) {
        return Command{Command::registerLibrary, arguments[1], {}};
    }
    return std::nullopt;
}

int runCommand(const Command& command, const HostSetting& setting, std::ostream& out,
               std::ostream& err)
{
    switch (command.kind) {
    case Command::help:
        out << usageText();
        return kExitSuccess;
    case Command::list:
        return listItems(command.files, setting, out, err);
    case Command::invoke:
        return invokeItem(command.item, command.files, setting, err);
    case Command::registerLibrary:
        return registerLibrary(command.item, setting, err);
    }
    // Reached only when kind holds none of the four values, as each case returns.
    return kExitUsage;
}

}  // namespace lumera::menuhost
