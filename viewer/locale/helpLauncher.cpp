/*
 * Finds the help page for the current language and has the host open it. locateHelpPage builds
 * four paths from the language code, the product name and the install folder, and returns the
 * first that opens for reading. showHelp reports a missing page at once, while a failed start is
 * reported through a callback with the window passed to it.
 */
#include "viewer/locale/helpLauncher.h"

#include "platform/Files.h"
#include "viewer/locale/UiStrings.h"

#include "platform/DeviceRoot.h"

namespace lumera::locale {

namespace {
constexpr char16_t kHelpFolder[] = u"Help";
constexpr char16_t kEnglishPage[] = u"eng\\index.eng.htm";

bool opensForReading(LocaleHost& host, const std::u16string& path)
{
    platform::Files* files = host.files();
    // A host without file access counts as having no page.
    return files != nullptr &&
           files->openFile(path, platform::FileAccess::read, platform::FileSharing::read,
                           platform::FileDisposition::openExisting) != nullptr;
}
}  // namespace

std::optional<std::u16string> locateHelpPage(LocaleHost& host)
{
    const std::u16string& code = languageState().currentLanguageCode;
    const std::u16string& product = uiStrings().productName();
    const std::u16string folder = host.installFolder();
    // Without an install folder the product name serves as a relative one.
    const std::u16string base = (folder.empty() ? product : folder) + u"\\" + kHelpFolder + u"\\";
    const std::u16string programFiles =
        platform::programFilesFolder() + u"\\" + product + u"\\" + kHelpFolder + u"\\";
    const std::u16string page = code + u"\\index." + code + u".htm";
    // The page in the user's language is tried in both folders before the English page in either,
    // so language counts for more than place.
    for (const std::u16string& candidate :
         {base + page, programFiles + page, base + kEnglishPage, programFiles + kEnglishPage}) {
        if (opensForReading(host, candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void showHelp(LocaleHost& host, platform::qt::Window& owner)
{
    const std::optional<std::u16string> page = locateHelpPage(host);
    const UiStrings& strings = uiStrings();
    if (!page) {
        host.showMessage(owner, strings.text(kHelpFileNotFoundString), strings.text(kErrorCaptionString));
        return;
    }
    // The host lives as long as the program; the strings are the program's own.
    host.openWithDefaultAction(owner, *page, [&host, &strings](platform::qt::Window& stillOwner) {
        host.showMessage(stillOwner, strings.text(kHelpStartFailedString), strings.text(kErrorCaptionString));
    });
}

}  // namespace lumera::locale
