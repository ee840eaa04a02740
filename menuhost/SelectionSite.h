#pragma once
// The site that the host hands a context-menu handler: it is its own data object, offering the
// selected files' device paths as CF_HDROP. Counted like any COM object; the last Release
// deletes it.

#include <string>
#include <vector>

#include "platform/ComSupport.h"

namespace lumera::menuhost {

class SelectionSite final : public platform::com::DataObjectBase {
public:
    // With one reference, the creator's.
    explicit SelectionSite(std::vector<std::u16string> devicePaths);

    platform::com::HRESULT QueryInterface(platform::com::REFIID iid, void** object) override;
    platform::com::ULONG AddRef() override;
    platform::com::ULONG Release() override;

    platform::com::HRESULT GetData(platform::com::FORMATETC* format,
                                   platform::com::STGMEDIUM* medium) override;
    platform::com::HRESULT QueryGetData(platform::com::FORMATETC* format) override;

private:
    friend class platform::com::ReferenceCount;  // deletes it at the last Release
    ~SelectionSite() = default;

    platform::com::ReferenceCount references_;
    std::vector<std::u16string> devicePaths_;
};

}  // namespace lumera::menuhost
