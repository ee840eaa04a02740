#pragma once
// Libraries loaded by name, exports looked up by name.

#include <filesystem>
#include <memory>
#include <string_view>

namespace lumera::platform {

class DeviceRoot;

// A loaded library; unloaded when destroyed.
class Library {
public:
    virtual ~Library() = default;
    // Address of the export, or null when the library lacks it.
    virtual void* exportedAddress(const char* name) = 0;
};

// A name without a folder (such as "lumeramenu.dll") is looked for in programFolder first,
// then by the host's usual search. A name with a folder is a device path. Nothing when the
// library cannot be loaded.
std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name,
                                     const std::filesystem::path& programFolder);

// The same, with the running program's own folder.
std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name);

}  // namespace lumera::platform
