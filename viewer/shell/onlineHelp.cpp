// The online help page on the maker's web server.
#include "shellWindows.h"

#include "UiStrings.h"
#include "desktopServices.h"
#include "handlerOpen.h"
#include "makerSettings.h"
#include "programState.h"
#include "shellConstants.h"

#include "TextConversion.h"

namespace lumera::shell {

void tellWhereToGo(ui::Window& owner, const std::u16string& address)
{
    ui::MessageBoxRequest request;
    request.owner = &owner;
    request.caption = locale::uiStrings().text(locale::kInformationCaptionString);
    request.text = address.starts_with(u"mailto:")
                       ? u"No mail program could be started. Please write to " + address.substr(7)
                       : locale::uiStrings().text(locale::kOnlineHelpFailedString) + u" " + address;
    ui::desktopServices().showMessageBox(request);
}

std::u16string onlineHelpAddress()
{
    return platform::utf8ToWide(kOnlineHelpServerSetting) + kOnlineHelpPath;
}

void openOnlineHelp(ui::Window& owner)
{
    const std::u16string address = onlineHelpAddress();
    openReportingFailure(owner, address, "openOnlineHelp",
                         [address](ui::Window& stillOwner) { tellWhereToGo(stillOwner, address); });
}

}  // namespace lumera::shell
