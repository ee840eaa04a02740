// Libraries through dlopen and dlsym.
#include "platform/Libraries.h"

#include <cstdlib>
#include <system_error>

#include <dlfcn.h>

#include "platform/Com.h"
#include "platform/DebugOutput.h"
#include "platform/DeviceRoot.h"
#include "platform/posix/beneathRoot.h"
#include "platform/platformConstants.h"

namespace lumera::platform {
namespace {

constexpr char kEntryPoint[] = "DllMain";

// Calls the library's entry point, when it has one; true when it has none.
bool notifyEntryPoint(void* handle, com::DWORD reason)
{
    // A library without the entry point gives null from dlsym, which counts as agreement. The
    // third argument is null for load and unload alike.
    const auto entry = reinterpret_cast<com::DllMainFunction>(::dlsym(handle, kEntryPoint));
    return entry == nullptr || entry(handle, reason, nullptr) != com::FALSE;
}

class HostLibrary final : public Library {
public:
    explicit HostLibrary(void* handle) : handle_(handle) {}
    ~HostLibrary() override
    {
        // The detach call comes before dlclose because the entry point's code may be unmapped
        // afterwards. Its answer is ignored, since an unload cannot be refused.
        notifyEntryPoint(handle_, com::DLL_PROCESS_DETACH);
        if (::dlclose(handle_) != 0) {
            writeDebugLine(std::string("cannot unload a library: ") + ::dlerror());
        }
    }
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    // The address is usable only while this object lives, as the destructor closes the handle.
    void* exportedAddress(const char* name) override { return ::dlsym(handle_, name); }

private:
    void* handle_;
};

std::unique_ptr<Library> openLibrary(const std::string& hostName)
{
    // RTLD_NOW makes a missing symbol fail here rather than at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded afterwards.
    void* handle = ::dlopen(hostName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    // No HostLibrary owns the handle yet, so a refusal closes it directly and no detach call is
    // made.
    if (!notifyEntryPoint(handle, com::DLL_PROCESS_ATTACH)) {
        writeDebugLine("the entry point of " + hostName + " refused to load");
        ::dlclose(handle);
        return nullptr;
    }
    return std::make_unique<HostLibrary>(handle);
}

}  // namespace

std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name,
                                     const std::filesystem::path& programFolder)
{
    // A name with a separator is a device path: it is resolved beneath the root, with no fallback
    // to other folders.
    if (name.find_first_of(u"\\/") != std::u16string_view::npos) {
        const auto host = posix::resolvedHostPath(root, name);
        return host ? openLibrary(host->native()) : nullptr;
    }
    const auto hostName = hostNameOf(name);
    if (!hostName || hostName->empty()) {
        return nullptr;
    }
    const std::filesystem::path besideProgram = programFolder / *hostName;
    std::error_code error;
    if (std::filesystem::is_regular_file(besideProgram, error)) {
        if (auto library = openLibrary(besideProgram.string())) {
            return library;
        }
        if (const char* error = ::dlerror()) {  // none when its entry point refused
            writeDebugLine("cannot load " + besideProgram.string() + ": " + error);
        }
    }
    // A bare name holds no slash, so dlopen goes through the system's own search path.
    return openLibrary(*hostName);
}

std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name)
{
    return loadLibrary(root, name, runningProgramHostPath().parent_path());
}

bool disableThreadLibraryCalls(void*)
{
    return true;
}

DeviceRootSearch findDeviceRootOfModule(const void* addressInModule)
{
    // When dladdr finds no module, the search still runs with an empty path and the environment
    // variable, which may be unset.
    Dl_info info{};
    std::filesystem::path file;
    if (::dladdr(addressInModule, &info) != 0 && info.dli_fname != nullptr) {
        file = info.dli_fname;
    }
    return findDeviceRoot(file, std::getenv(kDeviceRootVariable));
}

}  // namespace lumera::platform
