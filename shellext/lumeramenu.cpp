// The context-menu extension's exports.

#include <cstdint>

namespace {
constexpr std::int32_t kSuccess = 0;  // S_OK
}  // namespace

// Registers the extension with the shell; nothing to register yet.
extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer()
{
    return kSuccess;
}
