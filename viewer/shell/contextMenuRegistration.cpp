// Registration of the context-menu extension on every start.
#include "viewer/shell/startupSteps.h"

#include "platform/Com.h"
#include "platform/Libraries.h"
#include "viewer/shell/guard.h"
#include "viewer/shell/programState.h"

namespace lumera::shell {

namespace {
constexpr char16_t kExtensionLibrary[] = u"lumeramenu.dll";
constexpr char kRegisterExport[] = "DllRegisterServer";
}  // namespace

void registerContextMenuExtension()
{
    const Program& state = program();
    // The library is looked up below the device root, so without one there is nothing to load.
    if (!state.deviceRoot) {
        return;
    }
    runGuarded("registerContextMenuExtension", [&] {
        // Registration is optional for the start: a missing library or export just ends the step.
        // The address belongs to the loaded library, so the call must be made while the library is
        // still held.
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
