// Libraries through dlopen and dlsym.
#include "Libraries.h"

#include <system_error>

#include <dlfcn.h>

#include "DebugOutput.h"
#include "DeviceRoot.h"
#include "beneathRoot.h"

namespace lumera::platform {
namespace {

class HostLibrary final : public Library {
public:
    explicit HostLibrary(void* handle) : handle_(handle) {}
    ~HostLibrary() override
    {
        if (::dlclose(handle_) != 0) {
            writeDebugLine(std::string("cannot unload a library: ") + ::dlerror());
        }
    }
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    void* exportedAddress(const char* name) override { return ::dlsym(handle_, name); }

private:
    void* handle_;
};

std::unique_ptr<Library> openLibrary(const std::string& hostName)
{
    void* handle = ::dlopen(hostName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<HostLibrary>(handle);
}

}  // namespace

std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name,
                                     const std::filesystem::path& programFolder)
{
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
        writeDebugLine("cannot load " + besideProgram.string() + ": " + ::dlerror());
    }
    return openLibrary(*hostName);
}

std::unique_ptr<Library> loadLibrary(const DeviceRoot& root, std::u16string_view name)
{
    return loadLibrary(root, name, runningProgramHostPath().parent_path());
}

}  // namespace lumera::platform
