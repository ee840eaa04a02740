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

namespace {
void tellWhereToGo(ui::Window& owner, const std::u16string& address)
{
    ui::MessageBoxRequest request;
    request.owner = &owner;
    request.caption = locale::uiStrings().text(locale::kInformationCaptionString);
    request.text = locale::uiStrings().text(locale::kOnlineHelpFailedString) + u" " + address;
    ui::desktopServices().showMessageBox(request);
}
}  // namespace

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
