#pragma once
// The context-menu handler: one item, "Lumera - " and the selected file's path, that sends the
// path to Lumera through the request file. Its two interface tables lie in one object, the
// context menu's first; the site's three IUnknown slots forward to the object's own.

#include "platform/ComSupport.h"

namespace lumera::shellext {

class CContextMenuSample final : public platform::com::IContextMenu,
                                 public platform::com::IObjectWithSite {
public:
    CContextMenuSample();
    ~CContextMenuSample();
    CContextMenuSample(const CContextMenuSample&) = delete;
    CContextMenuSample& operator=(const CContextMenuSample&) = delete;

    platform::com::HRESULT QueryInterface(platform::com::REFIID iid, void** object) override;
    platform::com::ULONG AddRef() override;
    platform::com::ULONG Release() override;

    platform::com::HRESULT QueryContextMenu(platform::com::HMENU menu, platform::com::UINT position,
                                            platform::com::UINT firstCommand,
                                            platform::com::UINT lastCommand,
                                            platform::com::UINT flags) override;
    platform::com::HRESULT InvokeCommand(platform::com::CMINVOKECOMMANDINFO* invocation) override;
    platform::com::HRESULT GetCommandString(platform::com::UINT_PTR command, platform::com::UINT type,
                                            platform::com::UINT* reserved, char* name,
                                            platform::com::UINT nameSize) override;

    platform::com::HRESULT SetSite(platform::com::IUnknown* site) override;
    platform::com::HRESULT GetSite(platform::com::REFIID iid, void** site) override;

private:
    platform::com::ReferenceCount references_;
    platform::com::IUnknown* site_ = nullptr;
};

}  // namespace lumera::shellext
