/*
 * Answers a context-menu handler's questions about the selection with one format, a list of file
 * paths in a global memory block. A handler reaches IDataObject through QueryInterface, may probe
 * with QueryGetData, and fetches the list with GetData; both use isFileList, so they agree on what
 * is offered.
 */
#include "menuhost/SelectionSite.h"

#include "platform/ComSupport.h"

namespace lumera::menuhost {

using namespace platform::com;

namespace {

bool isFileList(const FORMATETC* format)
{
    // tymed is a set of bits: a request that allows other media as well is accepted as long as
    // global memory is among them.
    return format != nullptr && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0 &&
           format->dwAspect == DVASPECT_CONTENT;
}

}  // namespace

SelectionSite::SelectionSite(std::vector<std::u16string> devicePaths)
    : devicePaths_(std::move(devicePaths))
{
}

HRESULT SelectionSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        // The caller gets a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG SelectionSite::AddRef()
{
    return references_.add();
}

ULONG SelectionSite::Release()
{
    return references_.release(this);
}

// The receiver frees the block with freeMemoryBlock.
HRESULT SelectionSite::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (medium == nullptr) {
        return E_INVALIDARG;
    }
    if (!isFileList(format)) {
        return DV_E_FORMATETC;
    }
    // Each call builds a new block from devicePaths_, so one receiver freeing its block does not
    // disturb another.
    HGLOBAL block = createDropFilesBlock(devicePaths_);
    if (block == nullptr) {
        return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT SelectionSite::QueryGetData(FORMATETC* format)
{
    return isFileList(format) ? S_OK : DV_E_FORMATETC;
}


}  // namespace lumera::menuhost
