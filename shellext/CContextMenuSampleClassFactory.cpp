#include "CContextMenuSampleClassFactory.h"

#include <new>

#include "CContextMenuSample.h"
#include "libraryCounts.h"

namespace lumera::menu {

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
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CContextMenuSampleClassFactory::AddRef()
{
    return static_cast<ULONG>(++referenceCount_);
}

ULONG CContextMenuSampleClassFactory::Release()
{
    const std::int32_t count = --referenceCount_;
    if (count == 0) {
        delete this;
    }
    return static_cast<ULONG>(count);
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
    const HRESULT result = handler->QueryInterface(iid, object);
    if (FAILED(result)) {
        delete handler;
    }
    return result;
}

HRESULT CContextMenuSampleClassFactory::LockServer(BOOL)
{
    return S_OK;
}

}  // namespace lumera::menu
