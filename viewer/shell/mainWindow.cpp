// The main window: its creation, its messages and its menu commands.
#include "viewer/shell/shellWindows.h"

#include "viewer/locale/UiStrings.h"
#include "viewer/locale/languageState.h"
#include "platform/qt/desktopServices.h"
#include "platform/qt/fontMetric.h"
#include "viewer/shell/guard.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/startupSteps.h"
#include "platform/qt/trayIcon.h"

#include "platform/DebugOutput.h"


namespace lumera::shell {

namespace {
constexpr char16_t kKeyDiagnostic[] = u"got key\r\n";
constexpr char kNoTrayWarning[] =
    "the desktop has no system tray; Hide minimises the window and closing it ends Lumera";

QIcon& trayImage()
{
    static QIcon image;
    return image;
}

void handleCreate(ui::Window& window, std::intptr_t& result)
{
    Program& state = program();
    locale::languageState().currentMenuId = kMainMenu;
    state.resources = {kLanguageDialog, kAboutDialog, kFilesToViewDialog};
    state.mainWindow = &window;
    if (!setTrayIcon(window, TrayAction::Add, kTrayIconId, trayImage()) &&
        !ui::desktopServices().isTrayAvailable()) {
        platform::writeWarningLine(kNoTrayWarning);
    }
    // Ctrl+Q reaches the window as a key; the menu shows it beside Exit.
    window.setMenuKeyHint(kExitCommand, kQuitKey, ui::kControlKeyDown);
    if (const ui::DialogTemplate* dialog = findDialogResource(state.resources.filesToView)) {
        if (ui::Window* filesToView = ui::Window::createDialog(*dialog, &window, filesToViewProcedure)) {
            filesToView->show();
        }
    }
    if (!createMenuBar(window)) {
        // The window will not exist: take its tray icon away again.
        setTrayIcon(window, TrayAction::Delete, kTrayIconId, trayImage());
        state.mainWindow = nullptr;
        result = -1;
    }
}

void handleDestroy(ui::Window& window)
{
    setTrayIcon(window, TrayAction::Delete, kTrayIconId, trayImage());
    program().mainWindow = nullptr;
    ui::desktopServices().postQuit(0);
    ui::desktopServices().endProcess(0);
}

void handleKeyDown(ui::Window& window, const ui::Message& message)
{
    platform::debugOutput().write(kKeyDiagnostic);
    if (message.id == kQuitKey && (message.code & ui::kControlKeyDown)) {
        window.sendMessage({ui::MessageKind::Close});
    }
}

void handleFontMetricChange(ui::Window& window)
{
    int pixels = 0;
    if (ui::queryFontSizePixel(pixels) && pixels != program().fontSizeMetric) {
        program().fontSizeMetric = pixels;
        window.invalidate();
    }
}

void handleCommand(ui::Window& window, int command)
{
    const Program& state = program();
    switch (command) {
    case kHelpCommand:
        program().language->showHelp(window);
        break;
    case kOnlineHelpCommand:
        openOnlineHelp(window);
        break;
    case kLanguageCommand:
        program().language->showLanguageDialog(window);
        break;
    case kAboutCommand:
        if (const ui::DialogTemplate* dialog = findDialogResource(state.resources.aboutBox)) {
            ui::Window::runModalDialog(*dialog, &window, aboutBoxProcedure);
        }
        break;
    case kHideCommand:
        window.minimise();
        break;
    case kExitCommand:
        exitProgram(window);
        break;
    default:
        break;
    }
}

std::intptr_t handleMainWindowMessage(ui::Window& window, const ui::Message& message)
{
    std::intptr_t result = 0;
    switch (message.kind) {
    case ui::MessageKind::Create: handleCreate(window, result); break;
    case ui::MessageKind::Destroy: handleDestroy(window); break;
    case ui::MessageKind::KeyDown: handleKeyDown(window, message); break;
    case ui::MessageKind::Command: handleCommand(window, message.id); break;
    case ui::MessageKind::Timer:
        if (message.id == kRequestTimer) {
            runRequestTick(window);
        }
        break;
    case ui::MessageKind::TrayCallback:
        if (message.id == kTrayIconId && message.code == ui::kLeftButtonDown) {
            window.bringToForeground();
        }
        break;
    case ui::MessageKind::FileChange:
        if (message.record != nullptr) {
            auto* record = static_cast<platform::FileChangeRecord*>(message.record);
            runGuarded("handleFileChange", [&] { program().watchedFiles->handleFileChange(*record); });
            platform::releaseFileChange(record);
        }
        break;
    case ui::MessageKind::FontMetricChange: handleFontMetricChange(window); break;
    // A desktop has no input panel to raise or lower.
    case ui::MessageKind::Activate:
    case ui::MessageKind::SettingChange:
    case ui::MessageKind::Close:
    case ui::MessageKind::InitDialog:
        break;
    }
    return result;
}
}  // namespace

std::intptr_t mainWindowProcedure(ui::Window& window, const ui::Message& message)
{
    return runGuarded("main window", [&] { return handleMainWindowMessage(window, message); },
                      std::intptr_t{0});
}

ui::Window* createMainWindow(ui::ShowCommand show)
{
    trayImage() = QIcon(loadIconResource(kProgramIcon).pixmap(kTrayImagePixels, kTrayImagePixels));
    return ui::Window::createTopLevel(kMainWindowClass,
                                      locale::uiStrings().text(locale::kProductNameString),
                                      mainWindowProcedure, show);
}

bool setTrayIcon(ui::Window& window, TrayAction action, int identifier, const QIcon& image)
{
    return action == TrayAction::Add ? ui::addTrayIcon(window, identifier, image)
                                     : ui::deleteTrayIcon(window, identifier);
}

bool createMenuBar(ui::Window& window)
{
    const ui::MenuResource* menu = findMenuResource(locale::languageState().currentMenuId);
    if (menu == nullptr || !window.setMenuBar(*menu)) {
        return false;
    }
    if (!window.setUpFullScreen(ui::kSizeFullScreen | ui::kInputPanelDown)) {
        return false;
    }
    ui::queryFontSizePixel(program().fontSizeMetric);
    return true;
}

void runRequestTick(ui::Window& mainWindow)
{
    mainWindow.stopTimer(kRequestTimer);
    runGuarded("request tick", [&] {
        WatchedFiles& watched = *program().watchedFiles;
        std::u16string path;
        if (watched.takeRequestFile(path)) {
            watched.offerPath(path);
        }
        watched.subscribeFileChanges(mainWindow);
        watched.ensureWorkerThread();
        watched.ensureFeederThread();
    });
    mainWindow.startTimer(kRequestTimer, kRequestTickMs);
}

void exitProgram(ui::Window& mainWindow)
{
    Program& state = program();
    for (ui::Window* dialog : {state.languageDialog, state.aboutBox, state.filesToViewWindow}) {
        if (dialog != nullptr) {
            dialog->destroy();
        }
    }
    mainWindow.destroy();
}

}  // namespace lumera::shell
