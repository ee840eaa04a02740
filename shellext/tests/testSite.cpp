/*
 * Answers a handler's queries from the flags and paths that a test sets: the site passes out its
 * embedded data object, which builds a new drop-files block for each accepted request.
 */
#include "shellext/tests/testSite.h"

#include "platform/ComSupport.h"

namespace lumera::shellext::testing {

using namespace platform::com;

HRESULT TestDataObject::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TestDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    // Counted before the checks, so refused requests show up as well.
    ++getDataCalls;
    if (!offersFiles || format->cfFormat != CF_HDROP || format->tymed != TYMED_HGLOBAL ||
        format->dwAspect != DVASPECT_CONTENT || format->lindex != -1 || format->ptd != nullptr) {
        return DV_E_FORMATETC;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = createDropFilesBlock(paths);
    // A null pUnkForRelease leaves the receiver to free the block, normally through
    // ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return medium->hGlobal == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT TestSite::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IUnknown) {
        *object = this;
        AddRef();
        return S_OK;
    }
    if (iid == IID_IDataObject && offersDataObject) {
        // The reference is added to data's count, not the site's.
        return data.QueryInterface(iid, object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

}  // namespace lumera::shellext::testing
