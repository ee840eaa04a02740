// The online help page on the maker's web server.
#include "shellWindows.h"

#include "UiStrings.h"
#include "desktopServices.h"
#include "guard.h"
#include "makerSettings.h"
#include "programState.h"
#include "shellConstants.h"

#include "TextConversion.h"

#include <QPointer>

namespace lumera::shell {

namespace {
void tellWhereToGo(ui::Window& owner, const std::u16string& address)
{
    ui::MessageBoxRequest request;
    request.owner = &owner;
    request.caption = locale::uiStrings().text(locale::kInformationCaptionString);
    request.text = u"The online help could not be opened. Please visit " + address;
    ui::desktopServices().showMessageBox(request);
}
}  // namespace

std::u16string onlineHelpAddress()
{
    return platform::utf8ToWide(kOnlineHelpServerSetting) + kOnlineHelpPath;
}

// The handler's answer comes later, on the window thread; by then the owner may be gone.
void openOnlineHelp(ui::Window& owner)
{
    const std::u16string address = onlineHelpAddress();
    QPointer<QWidget> ownerWidget(owner.widget());
    const bool asked = runGuarded("openOnlineHelp", [&] {
        ui::desktopServices().openWithDefaultHandler(address, [ownerWidget, address](bool opened) {
            ui::Window* window = ui::Window::fromWidget(ownerWidget.data());
            if (!opened && window != nullptr && !window->isDestroyed()) {
                runGuarded("openOnlineHelp", [&] { tellWhereToGo(*window, address); });
            }
        });
        return true;
    }, false);
    if (!asked) {
        tellWhereToGo(owner, address);
    }
}

}  // namespace lumera::shell
