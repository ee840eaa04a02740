/*
 * Declares a reference-counted COM class factory whose lifetime counts towards whether the library
 * may be unloaded.
 */
#pragma once
// The class factory that DllGetClassObject hands out.

#include "platform/ComSupport.h"

namespace lumera::shellext {

class CContextMenuSampleClassFactory final : public platform::com::IClassFactory {
public:
    CContextMenuSampleClassFactory();
    ~CContextMenuSampleClassFactory();
    // A default copy would skip the counting constructor but still run the destructor, leaving
    // liveObjectCount one too low.
    CContextMenuSampleClassFactory(const CContextMenuSampleClassFactory&) = delete;
    CContextMenuSampleClassFactory& operator=(const CContextMenuSampleClassFactory&) = delete;

    platform::com::HRESULT QueryInterface(platform::com::REFIID iid, void** object) override;
    platform::com::ULONG AddRef() override;
    platform::com::ULONG Release() override;
    platform::com::HRESULT CreateInstance(platform::com::IUnknown* outer, platform::com::REFIID iid,
                                          void** object) override;
    platform::com::HRESULT LockServer(platform::com::BOOL lock) override;

private:
    platform::com::ReferenceCount references_;
};

}  // namespace lumera::shellext
