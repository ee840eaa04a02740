/*
 * Creates context-menu handlers for COM callers and counts itself among the library's live
 * objects. The constructor and destructor move liveObjectCount, so a factory that is still held
 * keeps DllCanUnloadNow at S_FALSE. CreateInstance turns down bad arguments before it allocates,
 * then passes the new handler to handOut with the interface asked for.
 */
#include "shellext/CContextMenuSampleClassFactory.h"

#include <new>

#include "shellext/CContextMenuSample.h"
#include "shellext/libraryCounts.h"

namespace lumera::shellext {

using namespace platform::com;

CContextMenuSampleClassFactory::CContextMenuSampleClassFactory()
{
    ++liveObjectCount;
}

CContextMenuSampleClassFactory::~CContextMenuSampleClassFactory()
{
    --liveObjectCount;
}

HRESULT CContextMenuSampleClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        // The caller gets a reference of its own and must give it back with Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CContextMenuSampleClassFactory::AddRef()
{
    return references_.add();
}

ULONG CContextMenuSampleClassFactory::Release()
{
    return references_.release(this);
}

HRESULT CContextMenuSampleClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    auto* handler = new (std::nothrow) CContextMenuSample();
    if (handler == nullptr) {
        return E_OUTOFMEMORY;
    }
    return handOut(handler, iid, object);
}

HRESULT CContextMenuSampleClassFactory::LockServer(BOOL)
{
    return S_OK;
}

}  // namespace lumera::shellext
