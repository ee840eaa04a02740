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

// One image shared by adding and deleting the tray icon. createMainWindow fills it before the
// window is made.
QIcon& trayImage()
{
    static QIcon image;
    return image;
}

// Fills the state that its own later calls read: the menu id for createMenuBar and the dialog
// resources for the lookup of the files-to-view dialog. A missing tray or dialog does not stop
// creation; a failed menu bar does, by setting `result` to -1.
void handleCreate(platform::qt::Window& window, std::intptr_t& result)
{
    Program& state = program();
    locale::languageState().currentMenuId = kMainMenu;
    state.resources = {kLanguageDialog, kAboutDialog, kFilesToViewDialog};
    state.mainWindow = &window;
    // The warning needs both conditions: an icon that failed although the desktop has a tray is
    // passed over silently.
    if (!setTrayIcon(window, TrayAction::Add, kTrayIconId, trayImage()) &&
        !platform::qt::desktopServices().isTrayAvailable()) {
        platform::writeWarningLine(kNoTrayWarning);
    }
    // Ctrl+Q reaches the window as a key; the menu shows it beside Exit.
    window.setMenuKeyHint(kExitCommand, kQuitKey, platform::qt::kControlKeyDown);
    if (const platform::qt::DialogTemplate* dialog = findDialogResource(state.resources.filesToView)) {
        if (platform::qt::Window* filesToView = platform::qt::Window::createDialog(*dialog, &window, filesToViewProcedure)) {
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

// Clears mainWindow before asking to quit, so code that tests the pointer, such as the exit signal
// callback, no longer uses this window.
void handleDestroy(platform::qt::Window& window)
{
    setTrayIcon(window, TrayAction::Delete, kTrayIconId, trayImage());
    program().mainWindow = nullptr;
    platform::qt::desktopServices().postQuit(0);
    platform::qt::desktopServices().endProcess(0);
}

void handleKeyDown(platform::qt::Window& window, const platform::qt::Message& message)
{
    platform::debugOutput().write(kKeyDiagnostic);
    // The bit test also accepts Ctrl held together with other flags. Ctrl+Q sends Close to the
    // window, whereas the Exit command calls exitProgram directly.
    if (message.id == kQuitKey && (message.code & platform::qt::kControlKeyDown)) {
        window.sendMessage({platform::qt::MessageKind::Close});
    }
}

void handleFontMetricChange(platform::qt::Window& window)
{
    int pixels = 0;
    // Repaints only for a real change: with 12 stored, a reported 12 does nothing, while 14 is
    // stored and redraws the window. A failed query keeps the old value.
    if (platform::qt::queryFontSizePixel(pixels) && pixels != program().fontSizeMetric) {
        program().fontSizeMetric = pixels;
        window.invalidate();
    }
}

void handleCommand(platform::qt::Window& window, int command)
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
        if (const platform::qt::DialogTemplate* dialog = findDialogResource(state.resources.aboutBox)) {
            platform::qt::Window::runModalDialog(*dialog, &window, aboutBoxProcedure);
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

// Create is the one message that can change the result; the others are answered with 0.
std::intptr_t handleMainWindowMessage(platform::qt::Window& window, const platform::qt::Message& message)
{
    std::intptr_t result = 0;
    switch (message.kind) {
    case platform::qt::MessageKind::Create: handleCreate(window, result); break;
    case platform::qt::MessageKind::Destroy: handleDestroy(window); break;
    case platform::qt::MessageKind::KeyDown: handleKeyDown(window, message); break;
    case platform::qt::MessageKind::Command: handleCommand(window, message.id); break;
    case platform::qt::MessageKind::Timer:
        if (message.id == kRequestTimer) {
            runRequestTick(window);
        }
        break;
    case platform::qt::MessageKind::TrayCallback:
        if (message.id == kTrayIconId && message.code == platform::qt::kLeftButtonDown) {
            window.bringToForeground();
        }
        break;
    case platform::qt::MessageKind::FileChange:
        // The record belongs to this message and is released here after use. The guard sits
        // inside, so a fault in the handler cannot skip the release.
        if (message.record != nullptr) {
            auto* record = static_cast<platform::FileChangeRecord*>(message.record);
            runGuarded("handleFileChange", [&] { program().watchedFiles->handleFileChange(*record); });
            platform::releaseFileChange(record);
        }
        break;
    case platform::qt::MessageKind::FontMetricChange: handleFontMetricChange(window); break;
    // A desktop has no input panel to raise or lower.
    case platform::qt::MessageKind::Activate:
    case platform::qt::MessageKind::SettingChange:
    case platform::qt::MessageKind::Close:
    case platform::qt::MessageKind::InitDialog:
        break;
    }
    return result;
}
}  // namespace

// Stops faults before they reach Qt's event handling, which does not support exceptions passing
// through it.
std::intptr_t mainWindowProcedure(platform::qt::Window& window, const platform::qt::Message& message)
{
    return runGuarded("main window", [&] { return handleMainWindowMessage(window, message); },
                      std::intptr_t{0});
}

platform::qt::Window* createMainWindow(platform::qt::ShowCommand show)
{
    // Must be set before createTopLevel, because handleCreate puts this image in the tray.
    trayImage() = QIcon(loadIconResource(kProgramIcon).pixmap(kTrayImagePixels, kTrayImagePixels));
    return platform::qt::Window::createTopLevel(kMainWindowClass,
                                      locale::uiStrings().text(locale::kProductNameString),
                                      mainWindowProcedure, show);
}

// `image` matters only for Add; any other action deletes the icon by its identifier.
bool setTrayIcon(platform::qt::Window& window, TrayAction action, int identifier, const QIcon& image)
{
    return action == TrayAction::Add ? platform::qt::addTrayIcon(window, identifier, image)
                                     : platform::qt::deleteTrayIcon(window, identifier);
}

// Reads currentMenuId, so that has to be set first. Stops at the first failure, which handleCreate
// takes as a reason to refuse the window.
bool createMenuBar(platform::qt::Window& window)
{
    const platform::qt::MenuResource* menu = findMenuResource(locale::languageState().currentMenuId);
    if (menu == nullptr || !window.setMenuBar(*menu)) {
        return false;
    }
    if (!window.setUpFullScreen(platform::qt::kSizeFullScreen | platform::qt::kInputPanelDown)) {
        return false;
    }
    // Stores the starting size that handleFontMetricChange compares with. Its failure is ignored,
    // since the menu bar works without it.
    platform::qt::queryFontSizePixel(program().fontSizeMetric);
    return true;
}

void runRequestTick(platform::qt::Window& mainWindow)
{
    // Stopped during the work so that a slow tick cannot be overlapped by the next one.
    mainWindow.stopTimer(kRequestTimer);
    runGuarded("request tick", [&] {
        WatchedFiles& watched = *program().watchedFiles;
        std::u16string path;
        // Takes at most one request file per tick and offers its path to the watched files.
        if (watched.takeRequestFile(path)) {
            watched.offerPath(path);
        }
        // Repeats the start-up calls, so that one which did not succeed then gets another try. A
        // fault in one skips those after it until the next tick.
        watched.subscribeFileChanges(mainWindow);
        watched.ensureWorkerThread();
        watched.ensureFeederThread();
    });
    // Outside the guard, so ticking continues after a fault. This also replaces the first delay
    // with the regular interval.
    mainWindow.startTimer(kRequestTimer, kRequestTickMs);
}

void exitProgram(platform::qt::Window& mainWindow)
{
    Program& state = program();
    // Dialogs go before the main window, whose destruction ends the process. The list copies the
    // pointers, so a dialog that clears its field in the state while being destroyed, as the
    // language dialog does, does not disturb the loop.
    for (platform::qt::Window* dialog : {state.languageDialog, state.aboutBox, state.filesToViewWindow}) {
        if (dialog != nullptr) {
            dialog->destroy();
        }
    }
    mainWindow.destroy();
}

}  // namespace lumera::shell
