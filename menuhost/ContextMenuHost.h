#pragma once
// The device's File Explorer, as far as a context menu goes: for a selection of files it loads
// the context-menu handlers registered for every file ("*"), lets each add its items to one
// menu, and invokes the item the user chooses.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/ComSupport.h"
#include "platform/DeviceRoot.h"
#include "platform/Libraries.h"

namespace lumera::menuhost {

struct MenuItem {
    std::u16string text;
    std::string verb;  // the handler's canonical verb; may be empty
};

class ContextMenuHost {
public:
    // Libraries named without a folder are looked for in programFolder first. Problems with
    // single handlers (not loadable, refusing) are reported through warn and leave them out.
    ContextMenuHost(const platform::DeviceRoot& device, std::filesystem::path programFolder,
                    std::vector<std::u16string> devicePaths,
                    std::function<void(const std::string&)> warn);
    ~ContextMenuHost();
    ContextMenuHost(const ContextMenuHost&) = delete;
    ContextMenuHost& operator=(const ContextMenuHost&) = delete;

    // The menu's items, in menu order.
    const std::vector<MenuItem>& items() const { return items_; }
    // Handlers registered for every file, loaded or not.
    std::size_t registeredHandlers() const { return registeredHandlers_; }

    // Invokes the item at index; the handler's result.
    platform::com::HRESULT invoke(std::size_t index);

private:
    struct Handler;

    void loadHandler(const std::u16string& classIdText);

    const platform::DeviceRoot& device_;
    std::filesystem::path programFolder_;
    std::function<void(const std::string&)> warn_;
    platform::com::IUnknown* site_ = nullptr;
    platform::com::PopupMenu menu_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    std::vector<MenuItem> items_;
    std::vector<std::pair<Handler*, platform::com::UINT>> itemOwners_;  // handler, command id
    platform::com::UINT nextCommand_;
    std::size_t registeredHandlers_ = 0;
};

// Text of a result code, "0x800004E1".
std::string resultText(platform::com::HRESULT result);

}  // namespace lumera::menuhost
