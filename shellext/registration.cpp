/*
 * Writes the registry entries through which the shell finds the handler. registerServer makes the
 * class key, the server key below it and then the handler entry, each through an OpenKey that
 * closes its handle on the way out, early returns included.
 */
#include "shellext/registration.h"

#include <string>

#include "shellext/handlerIdentity.h"
#include "platform/TextConversion.h"

namespace lumera::shellext {

using namespace platform::com;
using platform::RegistryKey;
using platform::RegistryKeys;

namespace {

constexpr char16_t kClassKeyFormat[] = u"\\CLSID\\";
constexpr char16_t kServerSubkey[] = u"InprocServer32";
constexpr char16_t kHandlerKeyFormat[] = u"*\\Shellex\\ContextMenuHandlers\\";
constexpr char16_t kDefaultValue[] = u"";
constexpr char16_t kThreadingModelValue[] = u"ThreadingModel";
constexpr char16_t kClassDescription[] = u"LumeraCM Plugin";
constexpr char16_t kLibraryName[] = u"lumeramenu.dll";
constexpr char16_t kThreadingModel[] = u"Free";

// A key handle that is closed when it goes out of scope, if it was ever opened.
class OpenKey {
public:
    explicit OpenKey(RegistryKeys& keys) : keys_(keys) {}
    ~OpenKey() { close(); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    // Call it once per object: key_ holds a single handle, and a second call would overwrite it
    // unclosed.
    bool create(RegistryKey parent, std::u16string_view subKey)
    {
        open_ = keys_.createKey(parent, subKey, key_);
        return open_;
    }
    // Fails without touching the registry when create() failed, so a caller may test the last
    // set() alone.
    bool set(std::u16string_view name, std::u16string_view data)
    {
        return open_ && keys_.setStringValue(key_, name, data);
    }
    void close()
    {
        if (open_) {
            keys_.closeKey(key_);
            open_ = false;
        }
    }
    RegistryKey handle() const { return key_; }

private:
    RegistryKeys& keys_;
    RegistryKey key_ = 0;
    bool open_ = false;
};

}  // namespace

HRESULT registerServer(RegistryKeys& keys)
{
    {
        // The enclosing block closes the server key and then the class key before the handler key
        // is opened.
        OpenKey classKey(keys);
        if (!classKey.create(platform::kClassesRoot, std::u16string(kClassKeyFormat) + kHandlerClassIdText) ||
            !classKey.set(kDefaultValue, kClassDescription)) {
            return E_FAIL;
        }
        OpenKey serverKey(keys);
        // The subkey is created relative to the class key, which must still be open here.
        if (!serverKey.create(classKey.handle(), kServerSubkey) ||
            !serverKey.set(kDefaultValue, kLibraryName) ||
            !serverKey.set(kThreadingModelValue, kThreadingModel)) {
            return E_FAIL;
        }
    }
    // The creation's own result is not looked at: setting the value tells.
    OpenKey handlerKey(keys);
    // The key is named by the same identifier text as the CLSID key, so the two must change
    // together.
    handlerKey.create(platform::kClassesRoot, std::u16string(kHandlerKeyFormat) + kHandlerClassIdText);
    return handlerKey.set(kDefaultValue, platform::utf8ToWide(kVerb)) ? S_OK : E_FAIL;
}

}  // namespace lumera::shellext
