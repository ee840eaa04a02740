#pragma once
// The device's registry (the HKEY_CLASSES_ROOT part the shell uses): a text file in the state
// folder, replaced atomically under a file lock. Key and value names compare without regard
// to letter case; the first spelling is kept.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::platform {

class DeviceRoot;

// Key paths are relative to HKEY_CLASSES_ROOT, components separated by "\" (a leading "\" is
// allowed). The empty value name is the key's default value. Every call reads the file afresh
// and every change is written at once, so several processes can share it.
class Registry {
public:
    explicit Registry(std::filesystem::path file);

    // The device's registry file in the root's state folder.
    static Registry ofDevice(const DeviceRoot& root);

    // Creates the key and its missing parents; true when it exists afterwards.
    bool createKey(std::u16string_view keyPath);
    bool keyExists(std::u16string_view keyPath) const;
    // Creates the key when missing and sets a REG_SZ value.
    bool setStringValue(std::u16string_view keyPath, std::u16string_view valueName,
                        std::u16string_view data);
    std::optional<std::u16string> readStringValue(std::u16string_view keyPath,
                                                  std::u16string_view valueName) const;
    // Names of the direct subkeys, and of the values, in the order they were created.
    std::vector<std::u16string> subkeyNames(std::u16string_view keyPath) const;
    std::vector<std::u16string> valueNames(std::u16string_view keyPath) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace lumera::platform
