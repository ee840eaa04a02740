// The language dialog: the 143 languages by name; Select changes the language at once and the
// dialog stays open until Ok or Done.
#include "viewer/shell/shellWindows.h"

#include "viewer/shell/guard.h"
#include "viewer/locale/languageChange.h"
#include "viewer/locale/languageList.h"
#include "viewer/locale/languageTable.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include "platform/TextConversion.h"

// Each language's own name, made by the build from the language text files.
extern const char* const kLumeraLanguageOwnNames[];

namespace lumera::shell {

namespace {
void fillLanguageList(platform::qt::Window& window)
{
    for (std::size_t row : locale::rowsInListOrder()) {
        const std::string entry = locale::languageListEntry(locale::kLanguages[row].displayName,
                                                            kLumeraLanguageOwnNames[row]);
        window.listBoxAdd(kLanguageList, platform::ansiToWide(entry));
    }
}

// The first selected language is applied; the others are only looked for, so that each one
// whose file is missing says so.
void selectLanguages(platform::qt::Window& window)
{
    bool first = true;
    for (int index : window.listBoxSelectedIndexes(kLanguageList)) {
        std::u16string name;
        if (window.listBoxText(kLanguageList, index, name)) {
            // The code page's own conversion gives back the table's bytes in any script.
            const std::string entry = platform::wideToAnsi(name);
            const std::string_view displayName = locale::displayNameOfListEntry(entry);
            if (auto code = locale::codeForDisplayName(displayName)) {
                const std::u16string wideName = platform::ansiToWide(displayName);
                if (first) {
                    locale::chooseLanguage(program().language->localeHost(), window, *code, wideName);
                } else {
                    locale::changeLanguage(program().language->localeHost(), window, *code, wideName, false);
                }
            }
        }
        first = false;
    }
}

std::intptr_t handleMessage(platform::qt::Window& window, const platform::qt::Message& message)
{
    switch (message.kind) {
    case platform::qt::MessageKind::InitDialog:
        window.setUpFullScreen(platform::qt::kDoneButton | platform::qt::kSizeFullScreen | platform::qt::kInputPanelDown);
        program().languageDialog = &window;
        fillLanguageList(window);
        program().language->applyTranslationFile();
        return 1;
    case platform::qt::MessageKind::Command:
        switch (message.id) {
        case kSelectLanguageButton:
            selectLanguages(window);
            return 1;
        case kLanguageOkButton:
        case platform::qt::kIdOk:
        case platform::qt::kIdCancel:
            window.hide();
            window.endDialog(message.id);
            return 1;
        default:
            return 0;
        }
    case platform::qt::MessageKind::Destroy:
        if (program().languageDialog == &window) {
            program().languageDialog = nullptr;
        }
        return 0;
    default:
        return 0;
    }
}
}  // namespace

std::intptr_t languageDialogProcedure(platform::qt::Window& window, const platform::qt::Message& message)
{
    return runGuarded("language dialog", [&] { return handleMessage(window, message); },
                      std::intptr_t{0});
}

void showLanguageDialog(platform::qt::Window& owner)
{
    if (const platform::qt::DialogTemplate* dialog = findDialogResource(program().resources.languageDialog)) {
        platform::qt::Window::runModalDialog(*dialog, &owner, languageDialogProcedure);
    }
}

}  // namespace lumera::shell
