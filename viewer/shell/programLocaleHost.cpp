/*
 * Gives the language code in viewer/locale what it needs from the program: control texts, a menu
 * bar, messages, opening a page and the stored language choice. ProgramLocale hands its host to
 * the free functions in locale, which then work through the LocaleHost interface. The host holds a
 * reference to the Program and looks up windows, folders and the device root at each call, so it
 * follows windows as they open and close. The language dialog doesn't use the host and goes
 * straight to the shell's own function.
 */
#include "viewer/shell/programLocaleHost.h"

#include "platform/Registry.h"
#include "platform/TextConversion.h"
#include "platform/qt/Window.h"
#include "platform/qt/desktopServices.h"
#include "viewer/shell/filesToViewStatus.h"
#include "viewer/shell/handlerOpen.h"
#include "viewer/locale/helpLauncher.h"
#include "viewer/locale/languageChange.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellWindows.h"

namespace lumera::shell {

namespace {
// The menu bar that a language change put on the main window.
class MainWindowMenu final : public locale::TranslationMenu {
public:
    MainWindowMenu(const Program& program, platform::qt::Window& window) : program_(program), window_(window) {}
    bool setFirstEntryText(const std::u16string& text) override
    {
        // A menu object can outlive its window. Comparing addresses first doesn't touch window_,
        // and when the main window is gone or another one has taken its place, the && stops there
        // and the result is false.
        return program_.mainWindow == &window_ && window_.setMenuBarEntryText(0, text);
    }

private:
    const Program& program_;
    platform::qt::Window& window_;
};

// Where the language the user chose is kept, in the device user's part of the registry.
constexpr char16_t kSettingsKey[] = u"Software\\Lumera";
constexpr char16_t kLanguageValue[] = u"Language";

// A pointer can still be set after its window was destroyed, so both tests are needed, with the
// null test first.
bool isLive(const platform::qt::Window* window)
{
    return window != nullptr && !window->isDestroyed();
}

class ProgramLocaleHost final : public locale::LocaleHost {
public:
    explicit ProgramLocaleHost(const Program& program) : program_(program) {}

    platform::Files* files() override { return program_.files.get(); }
    std::u16string installFolder() override { return program_.installFolder; }

    std::shared_ptr<locale::TranslationMenu> createMenuBar(int menuResource) override
    {
        platform::qt::Window* main = program_.mainWindow;
        const platform::qt::MenuResource* menu = findMenuResource(menuResource);
        // The tests run from left to right: both pointers are known to be good before setMenuBar
        // uses them. Null tells the caller that no menu bar was put up, for instance because the
        // number names no menu in the resources.
        if (!isLive(main) || menu == nullptr || !main->setMenuBar(*menu)) {
            return nullptr;
        }
        return std::make_shared<MainWindowMenu>(program_, *main);
    }

    void setControlText(int number, const std::u16string& text) override
    {
        const Program& state = program_;
        // The loop doesn't stop at the first match: a control number that occurs in several open
        // windows gets the text in each of them.
        for (platform::qt::Window* window :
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
        // The tooltip is renewed just while the main window is live, together with its redraw.
        if (isLive(program_.mainWindow)) {
            program_.mainWindow->invalidate();
            updateTrayToolTip();
        }
    }

    void repaint(platform::qt::Window& window) override { window.invalidate(); }

    void showMessage(platform::qt::Window& owner, const std::u16string& text, const std::u16string& caption) override
    {
        platform::qt::MessageBoxRequest request;
        request.owner = &owner;
        request.caption = caption;
        request.text = text;
        platform::qt::desktopServices().showMessageBox(request);
    }

    void openWithDefaultAction(platform::qt::Window& owner, const std::u16string& devicePath,
                               std::function<void(platform::qt::Window& owner)> failed) override
    {
        const Program& state = program_;
        // The shell needs a path of the host system, not of the device. A missing device root and
        // a path that can't be mapped both end as nullopt and take the same way out.
        const auto hostPath = state.deviceRoot ? state.deviceRoot->hostPath(devicePath) : std::nullopt;
        if (!hostPath) {
            // Reported here and then left, so the callback is not also handed to
            // openReportingFailure for the same request.
            failed(owner);
            return;
        }
        openReportingFailure(owner, hostPath->u16string(), "open help page", std::move(failed));
    }

    // An empty string means that no choice is known, either because there is no device root or
    // because the value can't be read. The registry holds wide text, while callers use UTF-8.
    std::string rememberedLanguage() override
    {
        if (!program_.deviceRoot) {
            return {};
        }
        const auto code = platform::Registry::currentUserOfDevice(*program_.deviceRoot)
                              .readStringValue(kSettingsKey, kLanguageValue);
        return code ? platform::wideToUtf8(*code) : std::string();
    }

    void rememberLanguage(std::string_view code) override
    {
        if (program_.deviceRoot) {
            platform::Registry::currentUserOfDevice(*program_.deviceRoot)
                .setStringValue(kSettingsKey, kLanguageValue, platform::utf8ToWide(code));
        }
    }

private:
    const Program& program_;
};
}  // namespace

ProgramLocale::ProgramLocale(Program& program) : host_(std::make_unique<ProgramLocaleHost>(program)) {}

// Defined here, where LocaleHost is a complete type; the header just declares it, and unique_ptr
// needs the full type to delete the host.
ProgramLocale::~ProgramLocale() = default;

void ProgramLocale::applyTranslationFile()
{
    locale::applyTranslationFile(*host_);
}

void ProgramLocale::showHelp(platform::qt::Window& owner)
{
    locale::showHelp(*host_, owner);
}

void ProgramLocale::showLanguageDialog(platform::qt::Window& owner)
{
    // The shell:: prefix is needed: without it the name would find this method itself, which would
    // call itself without end.
    shell::showLanguageDialog(owner);
}

}  // namespace lumera::shell
