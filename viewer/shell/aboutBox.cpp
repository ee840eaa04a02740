// The About box: product, version and maker.
#include "viewer/shell/shellWindows.h"

#include "viewer/shell/guard.h"
#include "viewer/locale/languageState.h"
#include "makerSettings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include "platform/TextConversion.h"

namespace lumera::shell {

namespace {
// The maker's details as the program holds them: 8-bit texts in the device's ANSI code page.
struct MakerDetails {
    std::string name;
    std::string email;
    std::string web;
};

// Converted once, at the first call, and kept until the program ends, so the reference stays
// valid. The settings are UTF-8 and go through UTF-16 to the ANSI code page; a character which
// that page lacks does not survive the trip.
const MakerDetails& makerDetails()
{
    static const MakerDetails details{
        platform::wideToAnsi(platform::utf8ToWide(kMakerNameSetting)),
        platform::wideToAnsi(platform::utf8ToWide(kMakerEmailSetting)),
        platform::wideToAnsi(platform::utf8ToWide(kMakerWebSetting))};
    return details;
}

// Returns 1 for a message dealt with here and 0 for the others, Destroy included, which is only
// observed.
std::intptr_t handleMessage(platform::qt::Window& window, const platform::qt::Message& message)
{
    switch (message.kind) {
    case platform::qt::MessageKind::InitDialog: {
        window.setUpFullScreen(platform::qt::kDoneButton | platform::qt::kSizeFullScreen | platform::qt::kInputPanelDown);
        // Other code can reach the open box through this pointer, so Destroy below has to take it
        // back before the window is gone.
        program().aboutBox = &window;
        // Settled before applyTranslationFile() runs at the end of this case, so that the language
        // has a name by then.
        if (locale::languageState().currentLanguageName.empty()) {
            locale::languageState().currentLanguageName = locale::kEnglishName;
        }
        const MakerDetails& maker = makerDetails();
        window.setControlText(kAboutMakerWeb, platform::ansiToWide(maker.web));
        window.setControlText(kAboutMakerEmail, platform::ansiToWide(maker.email));
        window.setControlText(kAboutMakerName, platform::ansiToWide(maker.name));
        // On a desktop the addresses open the mail and web handlers.
        // A link that nothing opens says so, as the online help does.
        for (const auto& [control, address] :
             {std::pair{kAboutMakerEmail, u"mailto:" + platform::ansiToWide(maker.email)},
              std::pair{kAboutMakerWeb, platform::ansiToWide(maker.web)}}) {
            // The callback runs long after this loop, so it holds its own copy of the address. The
            // mailto: prefix belongs to the link alone; the control shows the bare address.
            window.setControlLink(control, address, [&window, address] { tellWhereToGo(window, address); });
        }
        program().language->applyTranslationFile();
        return 1;
    }
    case platform::qt::MessageKind::Command:
        // Both buttons close the box, and the id becomes the dialog's result.
        if (message.id == platform::qt::kIdOk || message.id == platform::qt::kIdCancel) {
            window.endDialog(message.id);
            return 1;
        }
        return 0;
    case platform::qt::MessageKind::Destroy:
        // Cleared only if it still points to this window: a box opened later has put its own
        // address there, which must stay.
        if (program().aboutBox == &window) {
            program().aboutBox = nullptr;
        }
        return 0;
    default:
        return 0;
    }
}
}  // namespace

std::intptr_t aboutBoxProcedure(platform::qt::Window& window, const platform::qt::Message& message)
{
    return runGuarded("About box", [&] { return handleMessage(window, message); }, std::intptr_t{0});
}

}  // namespace lumera::shell
