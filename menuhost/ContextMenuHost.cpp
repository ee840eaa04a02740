/*
 * Builds one context menu from the handlers registered on the device and passes a chosen item back
 * to the handler that added it. The constructor reads the registry and runs loadHandler for each
 * entry, which loads the library, creates the handler, gives it the selection through site_ and
 * lets it fill menu_. Command identifiers are dealt out in consecutive ranges through
 * nextCommand_, and those ranges decide which items belong to which handler. items_ and
 * itemOwners_ grow together, so invoke can use an index into the one to look up the other.
 */
#include "menuhost/ContextMenuHost.h"

#include <cstdio>

#include "platform/Registry.h"
#include "menuhost/SelectionSite.h"
#include "platform/TextConversion.h"

namespace lumera::menuhost {

using namespace platform::com;

namespace {

constexpr char16_t kHandlersKey[] = u"*\\Shellex\\ContextMenuHandlers";
constexpr char16_t kClassesKey[] = u"CLSID\\";
constexpr char16_t kServerSubkey[] = u"\\InprocServer32";
// The handlers share this range. It starts at 1, so an item with identifier 0 is never taken for a
// handler's own.
constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 0x7FFF;
constexpr std::size_t kVerbBufferSize = 260;

}  // namespace

std::string resultText(HRESULT result)
{
    char text[16];
    // The cast gives the unsigned value that %X expects: E_FAIL, a negative number, prints as
    // 0x80004005. That is ten characters and the end mark, within the 16.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    if (result == platform::com::STG_E_CANTSAVE) {
        return std::string(text) + " (what it had to write could not be written)";
    }
    return text;
}

// One loaded handler. Members end in reverse order: the handler, then the library, which is
// only unloaded when it says it may be.
struct ContextMenuHost::Handler {
    std::unique_ptr<platform::Library> library;
    IContextMenu* menu = nullptr;
    UINT firstCommand = 0;

    ~Handler()
    {
        // The handler's code lies in the library, so this must come before any unloading. menu is
        // still null when loadHandler gave up early.
        if (menu != nullptr) {
            menu->Release();
        }
        if (library == nullptr) {
            return;
        }
        // A library that does not export DllCanUnloadNow is unloaded without asking.
        const auto canUnload =
            reinterpret_cast<DllCanUnloadNowFunction>(library->exportedAddress("DllCanUnloadNow"));
        if (canUnload != nullptr && canUnload() != S_OK) {
            library.release();  // still in use: stays loaded for the rest of the process
        }
    }
};

ContextMenuHost::ContextMenuHost(const platform::DeviceRoot& device, std::filesystem::path programFolder,
                                 std::vector<std::u16string> devicePaths,
                                 std::function<void(const std::string&)> warn)
    : device_(device),
      programFolder_(std::move(programFolder)),
      warn_(std::move(warn)),
      site_(new SelectionSite(std::move(devicePaths))),
      nextCommand_(kFirstCommand)
{
    const platform::Registry registry = platform::Registry::ofDevice(device_);
    const std::vector<std::u16string> names = registry.subkeyNames(kHandlersKey);
    // Counted before loading, so that a caller can tell "none registered" from "none could be
    // loaded".
    registeredHandlers_ = names.size();
    for (const std::u16string& name : names) {
        // The entry is named by its class identifier, or holds it as its default value.
        std::u16string classIdText = name;
        if (!parseGuid(classIdText)) {
            // A missing default value becomes an empty text, which loadHandler reports and leaves
            // out.
            classIdText = registry.readStringValue(std::u16string(kHandlersKey) + u"\\" + name, u"").value_or(u"");
        }
        loadHandler(classIdText);
    }
}

ContextMenuHost::~ContextMenuHost()
{
    // Handlers go first, while the host's own reference still keeps the site alive for them. menu_
    // is a member and outlives them too.
    handlers_.clear();
    site_->Release();
}

void ContextMenuHost::loadHandler(const std::u16string& classIdText)
{
    const std::string name = platform::wideToUtf8(classIdText);
    const auto classId = parseGuid(classIdText);
    if (!classId) {
        warn_("a context-menu handler without a class identifier is left out: " + name);
        return;
    }
    const platform::Registry registry = platform::Registry::ofDevice(device_);
    const auto libraryName =
        registry.readStringValue(std::u16string(kClassesKey) + classIdText + kServerSubkey, u"");
    if (!libraryName || libraryName->empty()) {
        warn_("the context-menu handler " + name + " names no library");
        return;
    }
    // From here each early return destroys the handler, which releases whatever it has gathered so
    // far.
    auto handler = std::make_unique<Handler>();
    handler->library = platform::loadLibrary(device_, *libraryName, programFolder_);
    if (handler->library == nullptr) {
        warn_("cannot load " + platform::wideToUtf8(*libraryName) + " for the context-menu handler " + name);
        return;
    }
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(
        handler->library->exportedAddress("DllGetClassObject"));
    void* factory = nullptr;
    // A library without DllGetClassObject is treated as a failed call, so both cases share one
    // warning.
    HRESULT result = getClassObject == nullptr ? E_FAIL : getClassObject(*classId, IID_IClassFactory, &factory);
    if (FAILED(result) || factory == nullptr) {
        warn_("the context-menu handler " + name + " gives no class factory: " + resultText(result));
        return;
    }
    void* menu = nullptr;
    result = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IContextMenu, &menu);
    // The factory is needed for one object only and is released whether or not that object was
    // made.
    static_cast<IClassFactory*>(factory)->Release();
    if (FAILED(result) || menu == nullptr) {
        warn_("the context-menu handler " + name + " cannot be created: " + resultText(result));
        return;
    }
    handler->menu = static_cast<IContextMenu*>(menu);

    void* withSite = nullptr;
    // Taking a site is optional: a handler without IObjectWithSite is still asked for items. The
    // site is set before QueryContextMenu so that the handler can look at the selection while it
    // decides what to add.
    if (SUCCEEDED(handler->menu->QueryInterface(IID_IObjectWithSite, &withSite)) && withSite != nullptr) {
        static_cast<IObjectWithSite*>(withSite)->SetSite(site_);
        static_cast<IObjectWithSite*>(withSite)->Release();
    }
    handler->firstCommand = nextCommand_;
    // Inserting at the current end keeps the items in the order in which the handlers were loaded.
    const std::size_t before = menu_.items().size();
    result = handler->menu->QueryContextMenu(menu_.handle(), static_cast<UINT>(before), nextCommand_,
                                              kLastCommand, CMF_NORMAL);
    if (FAILED(result)) {
        warn_("the context-menu handler " + name + " adds no item: " + resultText(result));
        return;
    }
    // On success the code part is the highest offset used plus one. A handler that starts at 1 and
    // adds identifiers 1 to 3 returns 3, so the next one starts at 4.
    nextCommand_ += HRESULT_CODE(result);

    // The items it added are the ones with its command identifiers.
    for (const PopupMenu::Item& item : menu_.items()) {
        if (item.commandId < handler->firstCommand || item.commandId >= nextCommand_) {
            continue;
        }
        // One byte longer than the size passed on, so the text ends in a zero even when the
        // handler fills the whole buffer.
        char verb[kVerbBufferSize + 1] = {};
        if (FAILED(handler->menu->GetCommandString(item.commandId, GCS_VERBA, nullptr, verb, kVerbBufferSize))) {
            // Drops anything written before the failure. The item stays in the list with an empty
            // verb and can be chosen by its number.
            verb[0] = '\0';
        }
        items_.push_back(MenuItem{item.text, verb});
        // The plain pointer stays valid when the unique_ptr moves into handlers_ below, since the
        // Handler itself does not move.
        itemOwners_.emplace_back(handler.get(), item.commandId);
    }
    handlers_.push_back(std::move(handler));
}

HRESULT ContextMenuHost::invoke(std::size_t index)
{
    if (index >= itemOwners_.size()) {
        return E_INVALIDARG;
    }
    // For a handler whose first identifier is 4, the item with identifier 5 is invoked as offset
    // 1.
    const auto [handler, commandId] = itemOwners_[index];
    CMINVOKECOMMANDINFO invocation{};
    invocation.cbSize = sizeof invocation;
    // The offset from the handler's first identifier, in the low word, as the shell passes it.
    invocation.lpVerb = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(commandId - handler->firstCommand));
    invocation.nShow = SW_SHOWNORMAL;
    return handler->menu->InvokeCommand(&invocation);
}

}  // namespace lumera::menuhost
