/*
 * Runs start-up as a fixed list of steps, then the message loop; ProgramStartup supplies the real
 * steps. Early steps fill state that later ones read: the product name goes into the install
 * folder and the window title, and the main window must exist before the request timer can start.
 * The folder, start language and file-change steps are guarded, so a fault there leaves the step
 * unfinished and start-up goes on. Another running instance or a failed window ends the run before
 * the loop.
 */
#include "viewer/shell/mainRoutine.h"

#include "platform/DesktopLanguage.h"
#include "viewer/locale/LocaleHost.h"
#include "viewer/locale/UiStrings.h"
#include "viewer/shell/guard.h"
#include "viewer/locale/languageChange.h"
#include "viewer/locale/languageState.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"
#include "viewer/shell/startupSteps.h"

#include "platform/ExitSignals.h"
#include "platform/ProcessExit.h"
#include "platform/qt/windowThread.h"

#include <QApplication>

namespace lumera::shell {

namespace {
// Built on first use and then shared by the product name step and the UI strings step.
const ResourceStringTable& stringTable()
{
    static const ResourceStringTable table;
    return table;
}
}  // namespace

int runMainRoutine(StartupSteps& steps, platform::qt::ShowCommand show)
{
    steps.computeDataFolder();
    steps.setLanguageToEnglish();
    steps.loadProductName();
    steps.findInstallFolder();
    steps.loadUiStrings();
    // Checked before the window is created, so a second start leaves no window or tray icon
    // behind.
    if (steps.findAnotherInstance()) {
        return kAnotherInstanceResult;
    }
    if (!steps.createMainWindow(show)) {
        return steps.lastError();
    }
    steps.applyStartLanguage();
    steps.subscribeFileChanges();
    steps.ensureWorkerThread();
    steps.ensureFeederThread();
    steps.registerContextMenuExtension();
    steps.startRequestTimer();
    return steps.runMessageLoop();
}

void ProgramStartup::computeDataFolder()
{
    runGuarded("computeDataFolder", [] { shell::computeDataFolder(); });
}

void ProgramStartup::setLanguageToEnglish()
{
    locale::languageState().currentLanguageCode = locale::kEnglishCode;
}

void ProgramStartup::loadProductName()
{
    locale::uiStrings().loadProductNameSlot(stringTable());
}

void ProgramStartup::findInstallFolder()
{
    runGuarded("findInstallFolder", [] { shell::findInstallFolder(); });
}

void ProgramStartup::loadUiStrings()
{
    locale::uiStrings().loadUiStrings(stringTable());
}

bool ProgramStartup::findAnotherInstance()
{
    return shell::findAnotherInstance();
}

bool ProgramStartup::createMainWindow(platform::qt::ShowCommand show)
{
    if (shell::createMainWindow(show) == nullptr) {
        return false;
    }
    serveInstanceWindow();
    // A log-out or Ctrl+C ends the program as Exit does.
    platform::watchExitSignals([this] {
        // Windows belong to the window thread, so the exit is posted there. If posting fails, the
        // process ends at once without closing them.
        const bool posted = platform::qt::postToWindowThread([this] {
            if (platform::qt::Window* window = program_.mainWindow) {
                exitProgram(*window);
            }
            platform::endProcessNow(0);
        });
        if (!posted) {
            platform::endProcessNow(0);
        }
    });
    return true;
}

int ProgramStartup::lastError()
{
    return kWindowCreationFailed;
}

void ProgramStartup::applyStartLanguage()
{
    runGuarded("applyStartLanguage", [this] {
        locale::applyStartLanguage(program_.language->localeHost(), platform::desktopLanguages());
    });
}

void ProgramStartup::subscribeFileChanges()
{
    if (platform::qt::Window* window = program_.mainWindow) {
        runGuarded("subscribeFileChanges", [&] { program_.watchedFiles->subscribeFileChanges(*window); });
    }
}

void ProgramStartup::ensureWorkerThread()
{
    program_.watchedFiles->ensureWorkerThread();
}

void ProgramStartup::ensureFeederThread()
{
    program_.watchedFiles->ensureFeederThread();
}

void ProgramStartup::registerContextMenuExtension()
{
    shell::registerContextMenuExtension();
}

void ProgramStartup::startRequestTimer()
{
    if (platform::qt::Window* window = program_.mainWindow) {
        // Only the first tick is armed here, with its own delay; runRequestTick arms each
        // following one.
        window->startTimer(kRequestTimer, kFirstRequestTickMs);
    }
}

int ProgramStartup::runMessageLoop()
{
    return QApplication::exec();
}

}  // namespace lumera::shell
