#pragma once
// The device's registry (the HKEY_CLASSES_ROOT part the shell uses): a text file in the state
// folder, private to its owner, replaced atomically under a file lock. Key and value names
// compare without regard to letter case; the first spelling is kept. A missing or damaged file
// reads as an empty registry; the next change keeps a damaged one aside (".damaged") and writes
// a whole new file.

#include <cstdint>
#include <filesystem>
#include <map>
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
    // The device user's own part of the registry (HKEY_CURRENT_USER, where programs keep their
    // settings), a file of its own beside the first.
    static Registry currentUserOfDevice(const DeviceRoot& root);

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

// An open key of the device's key-handle calls; 0 is no key.
using RegistryKey = std::uintptr_t;
inline constexpr RegistryKey kClassesRoot = 0x80000000;  // HKEY_CLASSES_ROOT, always open

// The device's key-handle calls (create-key, set-value, close-key), as a registering library
// makes them. A role interface, so that callers can be tested on a fake.
class RegistryKeys {
public:
    virtual ~RegistryKeys() = default;
    // Creates, or opens when it exists, subKey below parent; key receives the new handle.
    virtual bool createKey(RegistryKey parent, std::u16string_view subKey, RegistryKey& key) = 0;
    // A REG_SZ value, stored with its terminating zero; the empty name is the default value.
    virtual bool setStringValue(RegistryKey key, std::u16string_view valueName,
                                std::u16string_view data) = 0;
    // False for a handle that is not open.
    virtual bool closeKey(RegistryKey key) = 0;
};

// The key-handle calls over a registry file. Handles are valid in this object only.
class RegistryFileKeys final : public RegistryKeys {
public:
    explicit RegistryFileKeys(Registry registry) : registry_(std::move(registry)) {}

    bool createKey(RegistryKey parent, std::u16string_view subKey, RegistryKey& key) override;
    bool setStringValue(RegistryKey key, std::u16string_view valueName,
                        std::u16string_view data) override;
    bool closeKey(RegistryKey key) override;

private:
    std::optional<std::u16string> pathOf(RegistryKey key) const;

    Registry registry_;
    std::map<RegistryKey, std::u16string> openKeys_;
    RegistryKey nextKey_ = 1;
};

}  // namespace lumera::platform
