#pragma once
// A site and a data object as a test drives a handler with: the data object offers CF_HDROP
// with the given paths, or refuses; the site offers the data object, or nothing. Both count
// their references, so a test sees that the handler gives back what it takes.

#include <string>
#include <vector>

#include "platform/ComSupport.h"

namespace lumera::shellext::testing {

class TestDataObject final : public platform::com::DataObjectBase {
public:
    std::vector<std::u16string> paths;
    bool offersFiles = true;
    int references = 1;  // the test's own
    int getDataCalls = 0;

    platform::com::HRESULT QueryInterface(platform::com::REFIID iid, void** object) override;
    platform::com::ULONG AddRef() override { return static_cast<platform::com::ULONG>(++references); }
    platform::com::ULONG Release() override { return static_cast<platform::com::ULONG>(--references); }
    platform::com::HRESULT GetData(platform::com::FORMATETC* format,
                                   platform::com::STGMEDIUM* medium) override;
};

class TestSite final : public platform::com::IUnknown {
public:
    TestDataObject data;
    bool offersDataObject = true;
    int references = 1;

    platform::com::HRESULT QueryInterface(platform::com::REFIID iid, void** object) override;
    platform::com::ULONG AddRef() override { return static_cast<platform::com::ULONG>(++references); }
    platform::com::ULONG Release() override { return static_cast<platform::com::ULONG>(--references); }
};

}  // namespace lumera::shellext::testing
