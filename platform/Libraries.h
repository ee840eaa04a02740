#pragma once
// Libraries loaded by name, exports looked up by name. A library may export the device's entry
// point "DllMain": the loader calls it with process attach after loading (a false answer fails
// the load) and with process detach before unloading. The host sends no thread notifications.

#include <filesystem>
#include <memory>
#include <string_view>

namespace lumera::platform {

class DeviceRoot;
struct DeviceRootSearch;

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

// Turns off a library's thread attach and detach notifications: true, since the host's loader
// never sends them.
bool disableThreadLibraryCalls(void* module);

// The device root of the loaded library (or program) that holds the address: the running
// program's search (findDeviceRoot), made from the library's own file.
DeviceRootSearch findDeviceRootOfModule(const void* addressInModule);

}  // namespace lumera::platform
