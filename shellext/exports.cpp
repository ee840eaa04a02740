// The library's exports, by name with C linkage, and its entry point.
#include <new>

#include "shellext/CContextMenuSampleClassFactory.h"
#include "platform/Com.h"
#include "platform/ComSupport.h"
#include "platform/Libraries.h"
#include "platform/Registry.h"
#include "shellext/extensionDevice.h"
#include "shellext/handlerIdentity.h"
#include "shellext/libraryCounts.h"
#include "shellext/registration.h"

using namespace lumera::platform::com;
using lumera::shellext::CContextMenuSampleClassFactory;

#define LUMERAMENU_EXPORT extern "C" __attribute__((visibility("default")))

// Past the null check *object is cleared first, so an unknown class or a failed allocation leaves
// the caller with null.
LUMERAMENU_EXPORT HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    *object = nullptr;
    if (!(classId == lumera::shellext::kHandlerClassId)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new (std::nothrow) CContextMenuSampleClassFactory();
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The factory has counted itself since its construction, so the library reports itself in use
    // while the caller holds it.
    return lumera::platform::com::handOut(factory, iid, object);
}

// One factory still held is enough for S_FALSE.
LUMERAMENU_EXPORT HRESULT DllCanUnloadNow()
{
    return lumera::shellext::liveObjectCount == 0 ? S_OK : S_FALSE;
}

LUMERAMENU_EXPORT HRESULT DllRegisterServer()
{
    // The registry to write belongs to the device found here; without a device there is nowhere to
    // register.
    const auto device = lumera::shellext::extensionDevice();
    if (!device) {
        return E_FAIL;
    }
    lumera::platform::RegistryFileKeys keys(lumera::platform::Registry::ofDevice(*device));
    return lumera::shellext::registerServer(keys);
}

LUMERAMENU_EXPORT BOOL DllMain(HANDLE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Thread starts and ends mean nothing to this entry point, so it asks not to be called for
        // them.
        lumera::platform::disableThreadLibraryCalls(module);
    }
    return TRUE;
}
