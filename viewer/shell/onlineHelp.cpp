// The online help page on the maker's web server.
#include "shellWindows.h"

#include "UiStrings.h"
#include "desktopServices.h"
#include "guard.h"
#include "makerSettings.h"
#include "shellConstants.h"

#include "TextConversion.h"

namespace lumera::shell {

std::u16string onlineHelpAddress()
{
    return platform::utf8ToWide(kOnlineHelpServerSetting) + kOnlineHelpPath;
}

void openOnlineHelp(ui::Window& owner)
{
    const std::u16string address = onlineHelpAddress();
    const bool opened = runGuarded("openOnlineHelp", [&] {
        return ui::desktopServices().openWithDefaultHandler(address);
    }, false);
    if (!opened) {
        ui::MessageBoxRequest request;
        request.owner = &owner;
        request.caption = locale::uiStrings().text(locale::kInformationCaptionString);
        request.text = u"The online help could not be opened. Please visit " + address;
        ui::desktopServices().showMessageBox(request);
    }
}

}  // namespace lumera::shell
