#include "shellext/CContextMenuSample.h"

#include <cstring>
#include <string>

#include "platform/ComSupport.h"
#include "unicode/utf16Codec.h"
#include "shellext/extensionDevice.h"
#include "shellext/handlerIdentity.h"
#include "shellext/libraryCounts.h"
#include "platform/platformConstants.h"
#include "shellext/requestFileWriter.h"
#include "shellext/selection.h"

namespace lumera::shellext {

using namespace platform::com;

namespace {

constexpr HRESULT kOneItemAdded = 1;
constexpr HRESULT kNoItemAdded = 0;

// "Lumera - " and the path, cut at the longest text a menu item holds; a cut that would split
// a surrogate pair drops its first half too.
std::u16string itemText(std::u16string_view path)
{
    std::u16string text = kItemTextPrefix;
    text += path;
    if (text.size() > platform::kMaxPathCharacters) {
        text.resize(platform::kMaxPathCharacters);
        if (unicode::isHighSurrogate(text.back())) {
            text.pop_back();
        }
    }
    return text;
}

}  // namespace

CContextMenuSample::CContextMenuSample()
{
    ++liveObjectCount;
}

CContextMenuSample::~CContextMenuSample()
{
    if (site_ != nullptr) {
        site_->Release();
    }
    --liveObjectCount;
}

HRESULT CContextMenuSample::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IContextMenu) {
        *object = static_cast<IContextMenu*>(this);
    } else if (iid == IID_IObjectWithSite) {
        *object = static_cast<IObjectWithSite*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CContextMenuSample::AddRef()
{
    return references_.add();
}

ULONG CContextMenuSample::Release()
{
    return references_.release(this);
}

HRESULT CContextMenuSample::QueryContextMenu(HMENU menu, UINT position, UINT firstCommand,
                                             UINT lastCommand, UINT)
{
    if (lastCommand < firstCommand) {
        return E_INVALIDARG;
    }
    const Selection selection(*this);
    if (FAILED(selection.result())) {
        return selection.result();
    }
    const std::u16string text = itemText(selection.firstPath());
    menuCommandId = firstCommand;
    const bool inserted =
        insertMenu(menu, position, MF_BYPOSITION | MF_STRING, firstCommand, text.c_str()) != FALSE;
    return inserted ? kOneItemAdded : kNoItemAdded;
}

// The command the record carries is not looked at: only this handler's item leads here.
HRESULT CContextMenuSample::InvokeCommand(CMINVOKECOMMANDINFO* invocation)
{
    if (invocation == nullptr) {
        return E_POINTER;
    }
    if (invocation->cbSize != sizeof(CMINVOKECOMMANDINFO)) {
        return E_INVALIDARG;
    }
    const Selection selection(*this);
    if (FAILED(selection.result())) {
        return selection.result();
    }
    // A request that did not reach Lumera is said, so that the file manager can tell the user.
    const auto device = extensionDevice();
    if (!device || !writeRequestFile(*device, selection.firstPath())) {
        return STG_E_CANTSAVE;
    }
    return S_OK;
}

// The identifier is compared with the one QueryContextMenu received, not with an offset.
HRESULT CContextMenuSample::GetCommandString(UINT_PTR command, UINT type, UINT*, char* name,
                                             UINT nameSize)
{
    const UINT_PTR itemCommand = menuCommandId;
    switch (type) {
    case GCS_VERBA:
        if (command != itemCommand) {
            return E_FAIL;
        }
        if (name != nullptr) {
            std::strncpy(name, kVerb, nameSize);  // zero-fills; no terminator when it fills up
        }
        return S_OK;
    case GCS_HELPTEXTA:
        if (name != nullptr && nameSize != 0) {
            name[0] = '\0';
        }
        return S_OK;
    case GCS_VALIDATEA:
        return itemCommand != 0 && command == itemCommand ? S_OK : S_FALSE;
    default:
        return E_NOTIMPL;
    }
}

HRESULT CContextMenuSample::SetSite(IUnknown* site)
{
    if (site != nullptr) {
        site->AddRef();
    }
    if (site_ != nullptr) {
        site_->Release();
    }
    site_ = site;
    return S_OK;
}

HRESULT CContextMenuSample::GetSite(REFIID iid, void** site)
{
    if (site == nullptr) {
        return E_POINTER;
    }
    if (site_ == nullptr) {
        *site = nullptr;
        return E_FAIL;
    }
    return site_->QueryInterface(iid, site);
}

}  // namespace lumera::shellext
