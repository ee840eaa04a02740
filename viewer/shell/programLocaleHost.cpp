#include "programLocaleHost.h"

#include "Registry.h"
#include "TextConversion.h"
#include "Window.h"
#include "desktopServices.h"
#include "filesToViewStatus.h"
#include "handlerOpen.h"
#include "helpLauncher.h"
#include "languageChange.h"
#include "pipelineHooks.h"
#include "programResources.h"
#include "programState.h"
#include "shellWindows.h"

namespace lumera::shell {

namespace {
// The menu bar that a language change put on the main window.
class MainWindowMenu final : public locale::TranslationMenu {
public:
    explicit MainWindowMenu(ui::Window& window) : window_(window) {}
    bool setFirstEntryText(const std::u16string& text) override
    {
        return program().mainWindow == &window_ && window_.setMenuBarEntryText(0, text);
    }

private:
    ui::Window& window_;
};

// Where the language the user chose is kept, in the device user's part of the registry.
constexpr char16_t kSettingsKey[] = u"Software\\Lumera";
constexpr char16_t kLanguageValue[] = u"Language";

bool isLive(const ui::Window* window)
{
    return window != nullptr && !window->isDestroyed();
}

class ProgramLocaleHost final : public locale::LocaleHost {
public:
    platform::Files* files() override { return program().files.get(); }
    std::u16string installFolder() override { return program().installFolder; }

    std::shared_ptr<locale::TranslationMenu> createMenuBar(int menuResource) override
    {
        ui::Window* main = program().mainWindow;
        const ui::MenuResource* menu = findMenuResource(menuResource);
        if (!isLive(main) || menu == nullptr || !main->setMenuBar(*menu)) {
            return nullptr;
        }
        return std::make_shared<MainWindowMenu>(*main);
    }

    void setControlText(int number, const std::u16string& text) override
    {
        const Program& state = program();
        for (ui::Window* window :
             {state.languageDialog, state.aboutBox, state.mainWindow, state.filesToViewWindow}) {
            if (isLive(window) && window->hasControl(number)) {
                window->setControlText(number, text);
            }
        }
    }

    // After a translation file: the window is drawn again, and the tray icon's tooltip is said
    // again in the new language.
    void repaintMainWindow() override
    {
        if (isLive(program().mainWindow)) {
            program().mainWindow->invalidate();
            updateTrayToolTip();
        }
    }

    void repaint(ui::Window& window) override { window.invalidate(); }

    void showMessage(ui::Window& owner, const std::u16string& text, const std::u16string& caption) override
    {
        ui::MessageBoxRequest request;
        request.owner = &owner;
        request.caption = caption;
        request.text = text;
        ui::desktopServices().showMessageBox(request);
    }

    void openWithDefaultAction(ui::Window& owner, const std::u16string& devicePath,
                               std::function<void(ui::Window& owner)> failed) override
    {
        const Program& state = program();
        const auto hostPath = state.deviceRoot ? state.deviceRoot->hostPath(devicePath) : std::nullopt;
        if (!hostPath) {
            failed(owner);
            return;
        }
        openReportingFailure(owner, hostPath->u16string(), "open help page", std::move(failed));
    }

    std::string rememberedLanguage() override
    {
        const Program& state = program();
        if (!state.deviceRoot) {
            return {};
        }
        const auto code = platform::Registry::currentUserOfDevice(*state.deviceRoot)
                              .readStringValue(kSettingsKey, kLanguageValue);
        return code ? platform::wideToUtf8(*code) : std::string();
    }

    void rememberLanguage(std::string_view code) override
    {
        const Program& state = program();
        if (state.deviceRoot) {
            platform::Registry::currentUserOfDevice(*state.deviceRoot)
                .setStringValue(kSettingsKey, kLanguageValue, platform::utf8ToWide(code));
        }
    }
};
}  // namespace

locale::LocaleHost& programLocaleHost()
{
    static ProgramLocaleHost host;
    return host;
}

void installLocaleHooks()
{
    PipelineHooks& hooks = pipelineHooks();
    hooks.applyTranslationFile = [] { locale::applyTranslationFile(programLocaleHost()); };
    hooks.showHelp = [](ui::Window& owner) { locale::showHelp(programLocaleHost(), owner); };
    hooks.showLanguageDialog = [](ui::Window& owner) { showLanguageDialog(owner); };
}

}  // namespace lumera::shell
