/*
 * Fetches the selected files from the handler's site and exposes the first path without copying
 * it. The constructor asks for the data object and then for its file list; the destructor frees
 * the list before it releases the object.
 */
#include "shellext/selection.h"

#include <cstring>

#include "platform/ComSupport.h"

namespace lumera::shellext {

using namespace platform::com;

Selection::Selection(IObjectWithSite& handler) : result_(S_OK)
{
    void* dataObject = nullptr;
    if (FAILED(handler.GetSite(IID_IDataObject, &dataObject)) || dataObject == nullptr) {
        result_ = kNoDataObject;
        return;
    }
    dataObject_ = static_cast<IDataObject*>(dataObject);
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (FAILED(dataObject_->GetData(&format, &medium_)) || medium_.hGlobal == nullptr) {
        // Forgets whatever the failed call left, so the destructor finds no block to free.
        medium_ = STGMEDIUM{};
        result_ = STG_E_INVALIDPARAMETER;
        return;
    }
    const auto* block = static_cast<const unsigned char*>(medium_.hGlobal);
    std::uint32_t offset = 0;
    std::memcpy(&offset, block, sizeof offset);
    // The view ends at the first zero unit and points into the block, so it must not outlive this
    // object.
    firstPath_ = reinterpret_cast<const char16_t*>(block + offset);
}

Selection::~Selection()
{
    freeMemoryBlock(medium_.hGlobal);
    if (dataObject_ != nullptr) {
        dataObject_->Release();
    }
}

}  // namespace lumera::shellext
