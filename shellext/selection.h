#pragma once
// The selection that a handler reads from its site: the data object's CF_HDROP block. Holds the
// block and the data object while it lives, and frees and releases them at its end.

#include <string_view>

#include "platform/Com.h"

namespace lumera::shellext {

class Selection {
public:
    // Reads the selection through the handler's GetSite; result() tells how that went.
    explicit Selection(platform::com::IObjectWithSite& handler);
    ~Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // S_OK, kNoDataObject (no site, or a site without a data object), or STG_E_INVALIDPARAMETER
    // (no CF_HDROP data).
    platform::com::HRESULT result() const { return result_; }
    // The first path of the list; empty unless result() is S_OK.
    std::u16string_view firstPath() const { return firstPath_; }

private:
    platform::com::HRESULT result_;
    platform::com::IDataObject* dataObject_ = nullptr;
    platform::com::STGMEDIUM medium_{};
    std::u16string_view firstPath_;
};

}  // namespace lumera::shellext
