// Registration of the context-menu extension on every start.
#include "startupSteps.h"

#include "Com.h"
#include "Libraries.h"
#include "guard.h"
#include "programState.h"

namespace lumera::shell {

namespace {
constexpr char16_t kExtensionLibrary[] = u"lumeramenu.dll";
constexpr char kRegisterExport[] = "DllRegisterServer";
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
            reinterpret_cast<platform::com::DllRegisterServerFunction>(address)();
        }
    });
}

}  // namespace lumera::shell
