// Registration of the context-menu extension on every start.
#include "startupSteps.h"

#include "Libraries.h"
#include "guard.h"
#include "programState.h"

#include <cstdint>

namespace lumera::shell {

namespace {
constexpr char16_t kExtensionLibrary[] = u"lumeramenu.dll";
constexpr char kRegisterExport[] = "DllRegisterServer";
using RegisterServer = std::int32_t (*)();
}  // namespace

void registerContextMenuExtension()
{
    const Program& state = program();
    if (!state.deviceRoot) {
        return;
    }
    runGuarded("registerContextMenuExtension", [&] {
        auto library = platform::loadLibrary(*state.deviceRoot, kExtensionLibrary);
        if (library == nullptr) {
            return;
        }
        if (void* address = library->exportedAddress(kRegisterExport)) {
            reinterpret_cast<RegisterServer>(address)();
        }
    });
}

}  // namespace lumera::shell
