// The device root and the mapping between device paths and host paths.
#include "platform/DeviceRoot.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <sys/stat.h>

#include "platform/platformConstants.h"
#include "platform/posix/strayByteEscape.h"
#include "unicode/utf16Codec.h"
#include "unicode/utf8Codec.h"

namespace lumera::platform {
namespace fs = std::filesystem;
namespace {

constexpr char kNoDeviceMessage[] =
    "no device found: start Lumera with the command lumera, which lays out your device, or set "
    "LUMERA_DEVICE_ROOT to a device folder (one that holds Program Files/Lumera)";

// Codes below U+0080 that a device name cannot hold; each is carried as U+F000 plus its code.
constexpr char32_t kNameEscapeBase = 0xF000;

// '/' is not listed because a host name cannot hold one. Zero is left out too, so U+F000 never
// stands for a character of its own and is free to serve as the prefix that deviceNameOf uses.
bool isReservedInDeviceNames(char32_t code)
{
    switch (code) {
    case '\\':
    case '"':
    case '*':
    case '?':
    case '<':
    case '>':
    case '|':
    case ':':
        return true;
    default:
        return code > 0 && code < 0x20;
    }
}

// True for U+F03A, since 0x3A is ':' and reserved, but false for U+F041, since 'A' needs no
// escape.
bool isNameEscape(char32_t code)
{
    return code >= kNameEscapeBase && code < kNameEscapeBase + 0x80 &&
           isReservedInDeviceNames(code - kNameEscapeBase);
}

// The escapes' own block. A host name's character from it is carried behind U+F000 (which no
// reserved character gives), so that it never reads as an escape, in the device path or in its
// ANSI form.
bool isInEscapeBlock(char32_t code)
{
    return code >= kNameEscapeBase && code <= kNameEscapeBase + 0xFF;
}

bool isSeparator(char16_t unit)
{
    return unit == u'\\' || unit == u'/';
}

// The path below root, when path lies lexically inside it (root itself gives an empty path).
std::optional<fs::path> lexicallyBelow(const fs::path& path, const fs::path& root)
{
    // The comparison goes by whole components, so with the root /a/dev the path /a/dev2 gives
    // "../dev2" and is refused, though it shares the text prefix. Both paths must be normalized
    // already, because only the first component is tested for "..".
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty()) {
        return std::nullopt;
    }
    if (relative == ".") {
        return fs::path();
    }
    if (*relative.begin() == "..") {
        return std::nullopt;
    }
    return relative;
}

std::optional<std::u16string> deviceFormOf(const fs::path& relative)
{
    std::u16string device;
    for (const fs::path& component : relative) {
        const std::string& name = component.native();
        // device is empty only at the first component, so the name is hidden directly below the
        // root and is an ordinary name further down.
        if (device.empty() && name == kStateFolderName) {
            return std::nullopt;  // the hidden state folder
        }
        device = childDevicePath(device, name);
    }
    return device.empty() ? std::u16string(u"\\") : device;
}

// Follows the links of whatever part of the path exists and keeps the rest as text, so a file not
// yet created still gets a usable path. When resolving fails, the normalized absolute path stands
// in.
fs::path canonicalOrLexical(const fs::path& path)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal() : canonical;
}

}  // namespace

// Maps each host name to a device name that hostNameOf turns back into the same bytes, even when
// the name is not valid UTF-8. The order of the branches matters: characters of the escape block
// are caught before they could pass as ordinary text.
std::u16string deviceNameOf(std::string_view hostName)
{
    std::u16string device;
    device.reserve(hostName.size());
    for (std::size_t at = 0; at < hostName.size();) {
        const auto code = unicode::decodeNextUtf8(hostName, at);
        if (!code) {
            // A stray byte: carried as the byte.
            device.push_back(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(hostName[at++])));
        } else if (isInEscapeBlock(*code)) {
            // A host name that really holds U+F03A becomes the pair U+F000 U+F03A, while a host
            // ':' becomes U+F03A alone, so the two stay apart.
            device.push_back(static_cast<char16_t>(kNameEscapeBase));
            device.push_back(static_cast<char16_t>(*code));
        } else if (isReservedInDeviceNames(*code)) {
            device.push_back(static_cast<char16_t>(kNameEscapeBase + *code));
        } else {
            unicode::appendUtf16(device, *code);
        }
    }
    return device;
}

// Undoes deviceNameOf and gives nothing for a sequence that has no host name. Callers must treat
// that as a path that cannot exist, not as an empty name.
std::optional<std::string> hostNameOf(std::u16string_view deviceName)
{
    std::string host;
    host.reserve(deviceName.size());
    for (std::size_t at = 0; at < deviceName.size();) {
        const char32_t code = unicode::nextCodePoint(deviceName, at);
        // Host calls take names that end at the first zero, so a zero here would silently cut the
        // name short.
        if (code == 0) {
            return std::nullopt;
        }
        // Has to come before the surrogate test, since readableDevicePath looks for these escapes
        // among the lone low surrogates, which that test refuses.
        if (isStrayByteEscape(code)) {
            host.push_back(static_cast<char>(code - kStrayByteBase));
        } else if (unicode::isSurrogate(code)) {
            return std::nullopt;
        } else if (code == kNameEscapeBase) {
            // U+F000 at the end, or before a character outside the block, is half a pair.
            // Otherwise the second unit is taken literally and at moves past it, so it is not
            // decoded again as an escape.
            if (at == deviceName.size() || !isInEscapeBlock(deviceName[at])) {
                return std::nullopt;
            }
            unicode::appendUtf8(host, deviceName[at++]);
        } else if (isNameEscape(code)) {
            // U+F03A becomes ':' here. U+F02F falls through to the refusal below, as '/' is not
            // reserved, so no escape can put a host separator into a name.
            host.push_back(static_cast<char>(code - kNameEscapeBase));
        } else if (isInEscapeBlock(code)) {
            return std::nullopt;  // no host name gives it
        } else {
            unicode::appendUtf8(host, code);
        }
    }
    return host;
}

// Makes a path fit to show to a person. Each unit gives exactly one unit, but the result loses
// information and must not be used to open anything.
std::u16string readableDevicePath(std::u16string_view devicePath)
{
    std::u16string shown;
    shown.reserve(devicePath.size());
    for (std::size_t i = 0; i < devicePath.size(); ++i) {
        const char16_t unit = devicePath[i];
        // Tells a stray byte from the second half of a real pair: U+1F480 is D83D DC80, and its
        // DC80 must stay as it is.
        const bool afterHighSurrogate = i > 0 && devicePath[i - 1] >= 0xD800 && devicePath[i - 1] <= 0xDBFF;
        if (isNameEscape(unit)) {
            const char16_t code = static_cast<char16_t>(unit - kNameEscapeBase);
            shown += code < 0x20 ? u'\uFFFD' : code;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF && !afterHighSurrogate) {
            shown += u'\uFFFD';
        } else {
            shown += unit;
        }
    }
    return shown;
}

std::u16string childDevicePath(std::u16string_view folder, std::string_view hostName)
{
    std::u16string path(folder);
    // The root already ends in its separator, so "\" and "Temp" give "\Temp" and not "\\Temp". An
    // empty folder gives "\Temp" as well, which deviceFormOf relies on for its first component.
    if (path.empty() || path.back() != u'\\') {
        path += u'\\';
    }
    return path + deviceNameOf(hostName);
}

// The root is resolved once, here, so that devicePath can compare resolved paths with it as plain
// text.
DeviceRoot::DeviceRoot(const fs::path& hostRoot) : root_(canonicalOrLexical(hostRoot)) {}

// Works on names alone: the file need not exist, and no link on the way is followed or checked.
// The path "\" gives the root itself.
std::optional<fs::path> DeviceRoot::hostPath(std::u16string_view devicePath) const
{
    const auto names = hostNames(devicePath);
    if (!names) {
        return std::nullopt;
    }
    fs::path host = root_;
    for (const std::string& name : *names) {
        host /= name;
    }
    return host;
}

// Splits and normalizes the path as text before anything touches the disk. "\a\.\b\..\c" gives "a"
// and "c", and repeated or trailing separators add nothing.
std::optional<std::vector<std::string>> DeviceRoot::hostNames(std::u16string_view devicePath) const
{
    if (devicePath.empty() || !isSeparator(devicePath.front())) {
        return std::nullopt;
    }
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    while (start <= devicePath.size()) {
        std::size_t end = start;
        while (end < devicePath.size() && !isSeparator(devicePath[end])) {
            ++end;
        }
        const std::u16string_view component = devicePath.substr(start, end - start);
        if (component == u"..") {
            // ".." at the top is refused rather than ignored, so "\..\x" has no host names at all.
            if (components.empty()) {
                return std::nullopt;
            }
            components.pop_back();
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::vector<std::string> names;
    for (const std::u16string_view component : components) {
        std::optional<std::string> name = hostNameOf(component);
        // Tested after ".." is resolved and the name is translated, so neither a detour such as
        // "\a\.." nor an escaped spelling reaches the state folder.
        if (!name || (names.empty() && *name == kStateFolderName)) {
            return std::nullopt;
        }
        names.push_back(std::move(*name));
    }
    return names;
}

// Tries the path as written first, so that a file reached through a link in the root keeps the
// link's name. Then it tries the resolved path, and last the links at the top of the root. The
// first match decides, even when it is the hidden state folder and gives nothing.
std::optional<std::u16string> DeviceRoot::devicePath(const fs::path& hostPath) const
{
    const fs::path lexical = fs::absolute(hostPath).lexically_normal();
    if (auto relative = lexicallyBelow(lexical, root_)) {
        return deviceFormOf(*relative);
    }
    const fs::path canonical = canonicalOrLexical(hostPath);
    if (auto relative = lexicallyBelow(canonical, root_)) {
        return deviceFormOf(*relative);
    }
    // A top-level link (such as a storage card on a mounted medium) leads outside the root.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_, error)) {
        if (!entry.is_symlink(error)) {
            continue;
        }
        const fs::path target = canonicalOrLexical(entry.path());
        // With a link Card to /media/sd, the file /media/sd/a.txt becomes "\Card\a.txt". If
        // several links lead to it, the first in directory order wins.
        if (auto relative = lexicallyBelow(canonical, target)) {
            return deviceFormOf(entry.path().filename() / *relative);
        }
    }
    return std::nullopt;
}

fs::path DeviceRoot::stateFolder() const
{
    const fs::path folder = root_ / kStateFolderName;
    std::error_code error;
    // A failure is not reported here; the caller gets the path anyway and notices when it uses the
    // folder.
    fs::create_directories(folder, error);
    return folder;
}

fs::path DeviceRoot::requestFileHostPath() const
{
    // Dereferenced unchecked, so the constant must stay an absolute device path outside the state
    // folder.
    return *hostPath(kRequestFilePath);
}

// A non-empty environment value replaces the search instead of helping it: if it names no folder,
// the result is a failure, not a walk up from the program. An empty value counts as unset.
DeviceRootSearch findDeviceRoot(const fs::path& programFile, const char* environmentValue)
{
    const fs::path program = canonicalOrLexical(programFile);
    std::error_code error;
    std::optional<DeviceRoot> root;
    if (environmentValue != nullptr && *environmentValue != '\0') {
        if (fs::is_directory(environmentValue, error)) {
            root.emplace(environmentValue);
        }
    } else {
        for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            if (fs::is_directory(folder / kProgramFilesFolderName, error)) {
                root.emplace(folder);
                break;
            }
            // The parent of "/" is "/" again, so without this stop the walk would never end.
            if (folder == folder.root_path()) {
                break;
            }
        }
    }
    // Whichever way the root was found, the program must have a device path in it, directly or
    // through a top-level link.
    if (!root || !root->devicePath(program)) {
        return {std::nullopt, kNoDeviceMessage};
    }
    return {std::move(root), {}};
}

fs::path runningProgramHostPath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

DeviceRootSearch findDeviceRootOfRunningProgram()
{
    return findDeviceRoot(runningProgramHostPath(), std::getenv(kDeviceRootVariable));
}

std::optional<std::u16string> runningProgramDevicePath(const DeviceRoot& root)
{
    return root.devicePath(runningProgramHostPath());
}

std::u16string programFilesFolder()
{
    return kProgramFilesFolder;
}

// A card is a folder at the top of the root that lies on another file system than the root. stat
// follows links, so a mount point and a link to a mounted medium both count, while a link to a
// folder on the root's own file system does not. Broken links fail stat and are skipped.
std::vector<std::u16string> listStorageCards(const DeviceRoot& root, std::size_t maxCount)
{
    struct stat rootStatus {};
    if (::stat(root.hostRoot().c_str(), &rootStatus) != 0) {
        return {};
    }
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root.hostRoot(), error)) {
        const std::string name = entry.path().filename().string();
        struct stat status {};
        if (name == kStateFolderName || ::stat(entry.path().c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode)) {
            continue;
        }
        if (status.st_dev != rootStatus.st_dev) {
            names.push_back(name);
        }
    }
    // Directory order is arbitrary; sorting before the cut makes the same cards survive maxCount
    // on each call.
    std::sort(names.begin(), names.end());
    if (names.size() > maxCount) {
        names.resize(maxCount);
    }
    std::vector<std::u16string> cards;
    for (const std::string& name : names) {
        cards.push_back(deviceNameOf(name));
    }
    return cards;
}

}  // namespace lumera::platform
