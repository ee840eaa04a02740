#pragma once
// The device root: the host folder that plays the device's file system, and the one mapping
// between device paths (UTF-16, backslash-separated, starting with "\") and host paths that
// every service uses.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::platform {

// The device name of a host file name; lossless, so every host file has exactly one device path.
// Well-formed UTF-8 is decoded; a byte that is not part of a well-formed sequence becomes the
// unpaired surrogate U+DC00 plus the byte; a character that a device name cannot hold ("\", "\"",
// "*", "?", "<", ">", "|", ":" and the control characters) becomes U+F000 plus its code. A host
// name's own character from U+F000 to U+F0FF comes behind U+F000. So both the device name and
// its ANSI form (UTF-8) are one-to-one with the host name.
std::u16string deviceNameOf(std::string_view hostName);

// The host name of a device name: the exact inverse of deviceNameOf. Nothing for a text that
// names no host file: a zero unit, an unpaired surrogate outside U+DC80 to U+DCFF, or a character
// from U+F000 to U+F0FF that is neither an escape nor behind U+F000.
std::optional<std::string> hostNameOf(std::u16string_view deviceName);

// A device path as a person reads it: each escaped character shows as the host name's own
// character ("\"" as itself), except a control character, which shows as U+FFFD as a byte of a
// host name that is not UTF-8 does. For showing only: it does not name the file.
std::u16string readableDevicePath(std::u16string_view devicePath);

// The device path of a folder's entry, from the folder's device path and the entry's host name.
std::u16string childDevicePath(std::u16string_view folder, std::string_view hostName);

class DeviceRoot {
public:
    // hostRoot must name an existing folder; it is made absolute and canonical.
    explicit DeviceRoot(const std::filesystem::path& hostRoot);

    const std::filesystem::path& hostRoot() const { return root_; }

    // The host path of a device path, or nothing when the device path is not absolute, has a
    // name without host form (see hostNameOf), would leave the root ("..") or names the hidden
    // state folder. "\" and "/" both separate; "." and empty components are dropped. The path is
    // lexical: the services open it with the kernel's resolution kept beneath the root.
    std::optional<std::filesystem::path> hostPath(std::u16string_view devicePath) const;

    // The host names of that path's components below the root, on the same terms.
    std::optional<std::vector<std::string>> hostNames(std::u16string_view devicePath) const;

    // The device path of a host path inside the root (directly, or through a top-level link
    // such as a storage card); nothing when it lies outside.
    std::optional<std::u16string> devicePath(const std::filesystem::path& hostPath) const;

    // <root>/.device/, created on first use; not part of the device's visible file system.
    std::filesystem::path stateFolder() const;

    // Host path of the request file "\lmreq.dat".
    std::filesystem::path requestFileHostPath() const;

private:
    std::filesystem::path root_;
};

// Outcome of the device-root search at start-up.
struct DeviceRootSearch {
    std::optional<DeviceRoot> root;
    std::string failureMessage;  // one line, set when root is empty
};

// $LUMERA_DEVICE_ROOT when set (environmentValue non-null), otherwise the nearest ancestor of the
// program's folder that holds a folder "Program Files". The root must contain the program.
DeviceRootSearch findDeviceRoot(const std::filesystem::path& programFile, const char* environmentValue);

// The same search for the running program and the real environment.
DeviceRootSearch findDeviceRootOfRunningProgram();

// Host path of the running program's own file.
std::filesystem::path runningProgramHostPath();

// Device path of the running program's own file (the device's module file name), or nothing
// when the program lies outside the root.
std::optional<std::u16string> runningProgramDevicePath(const DeviceRoot& root);

// The program-files folder, "\Program Files".
std::u16string programFilesFolder();

// Names of the storage cards: the top-level folders of the root that lie on another file
// system than the root (mount points, or links to mounted media), in name order, at most
// maxCount of them. An empty list is normal.
std::vector<std::u16string> listStorageCards(const DeviceRoot& root, std::size_t maxCount);

}  // namespace lumera::platform
