// The online help page on the maker's web server.
#include "viewer/shell/shellWindows.h"

#include "viewer/locale/UiStrings.h"
#include "platform/qt/desktopServices.h"
#include "viewer/shell/handlerOpen.h"
#include "makerSettings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include "platform/TextConversion.h"

namespace lumera::shell {

// Shows the address in a message box owned by the given window, so the user can still reach it by
// hand.
void tellWhereToGo(platform::qt::Window& owner, const std::u16string& address)
{
    platform::qt::MessageBoxRequest request;
    request.owner = &owner;
    request.caption = locale::uiStrings().text(locale::kInformationCaptionString);
    // "mailto:" has seven characters, so substr(7) leaves the bare mail address; other addresses
    // are shown whole after the failure text and a space.
    request.text = address.starts_with(u"mailto:")
                       ? u"No mail program could be started. Please write to " + address.substr(7)
                       : locale::uiStrings().text(locale::kOnlineHelpFailedString) + u" " + address;
    platform::qt::desktopServices().showMessageBox(request);
}

std::u16string onlineHelpAddress()
{
    // The two parts are joined with no separator, so one of them has to bring the slash between
    // them.
    return platform::utf8ToWide(kOnlineHelpServerSetting) + kOnlineHelpPath;
}

void openOnlineHelp(platform::qt::Window& owner)
{
    const std::u16string address = onlineHelpAddress();
    // The callback holds its own copy of the address, so it doesn't depend on this function's
    // local variable when it runs.
    openReportingFailure(owner, address, "openOnlineHelp",
                         [address](platform::qt::Window& stillOwner) { tellWhereToGo(stillOwner, address); });
}

}  // namespace lumera::shell
