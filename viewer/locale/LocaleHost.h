#pragma once
// What the language change, the translation files and the help launcher need of the program:
// its files and install folder, its windows and menu bar, its message boxes and the shell.
// The program implements it over its windows; tests implement it with records.

#include "viewer/locale/languageState.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumera::platform {
class Files;
}
namespace lumera::platform::qt {
class Window;
}

namespace lumera::locale {

class LocaleHost {
public:
    virtual ~LocaleHost() = default;

    virtual platform::Files* files() = 0;
    // The install folder (device path, no trailing backslash); empty when it was not found.
    virtual std::u16string installFolder() = 0;

    // Replaces the main window's menu bar by one made from a menu resource of the program; the
    // new bar's top level, or nullptr when it cannot be made (the old bar then stays).
    virtual std::shared_ptr<TranslationMenu> createMenuBar(int menuResource) = 0;
    // Sets control `number` in the language dialog, the About box, the main window and the
    // Files-to-View window, in this order, where the window exists and has such a control.
    virtual void setControlText(int number, const std::u16string& text) = 0;
    virtual void repaintMainWindow() = 0;
    virtual void repaint(platform::qt::Window& window) = 0;

    // A modal message box with an OK button.
    virtual void showMessage(platform::qt::Window& owner, const std::u16string& text,
                             const std::u16string& caption) = 0;
    // Opens a device file with the shell's default action. When the shell reports failure,
    // `failed` runs on the window thread with `owner`, if it still exists; that may be after the
    // call has returned, so what it uses must outlive the call.
    virtual void openWithDefaultAction(platform::qt::Window& owner, const std::u16string& devicePath,
                                       std::function<void(platform::qt::Window& owner)> failed) = 0;

    // The code of the language the user chose last, as the device keeps it across runs; empty
    // when none was chosen. A host that keeps nothing (a test's) forgets every choice.
    virtual std::string rememberedLanguage() { return {}; }
    virtual void rememberLanguage(std::string_view) {}
};

}  // namespace lumera::locale
