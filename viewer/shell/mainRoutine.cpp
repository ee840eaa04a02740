#include "mainRoutine.h"

#include "DesktopLanguage.h"
#include "UiStrings.h"
#include "guard.h"
#include "languageChange.h"
#include "languageState.h"
#include "pipelineHooks.h"
#include "programLocaleHost.h"
#include "programResources.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"
#include "startupSteps.h"

#include "ExitSignals.h"
#include "ProcessExit.h"
#include "windowThread.h"

#include <QApplication>

namespace lumera::shell {

int runMainRoutine(const StartupSteps& steps, ui::ShowCommand show)
{
    steps.createListLock();
    steps.computeDataFolder();
    steps.setLanguageToEnglish();
    steps.loadProductName();
    steps.findInstallFolder();
    steps.loadUiStrings();
    if (steps.findAnotherInstance()) {
        return kAnotherInstanceResult;
    }
    steps.createListBoxLock();
    if (!steps.createMainWindow(show)) {
        return steps.lastError();
    }
    steps.applyStartLanguage();
    steps.subscribeFileChanges();
    steps.createQueueLock();
    steps.ensureWorkerThread();
    steps.ensureFeederThread();
    steps.registerContextMenuExtension();
    steps.startRequestTimer();
    return steps.runMessageLoop();
}

StartupSteps programStartupSteps()
{
    static const ResourceStringTable stringTable;
    StartupSteps steps;
    steps.createListLock = [] { pipelineHooks().createListLock(); };
    steps.computeDataFolder = [] { runGuarded("computeDataFolder", [] { computeDataFolder(); }); };
    steps.setLanguageToEnglish = [] { locale::languageState().currentLanguageCode = locale::kEnglishCode; };
    steps.loadProductName = [] { locale::uiStrings().loadProductNameSlot(stringTable); };
    steps.findInstallFolder = [] { runGuarded("findInstallFolder", [] { findInstallFolder(); }); };
    steps.loadUiStrings = [] { locale::uiStrings().loadUiStrings(stringTable); };
    steps.findAnotherInstance = [] { return findAnotherInstance(); };
    steps.createListBoxLock = [] { pipelineHooks().createListBoxLock(); };
    steps.createMainWindow = [](ui::ShowCommand show) {
        if (createMainWindow(show) == nullptr) {
            return false;
        }
        serveInstanceWindow();
        // A log-out or Ctrl+C ends the program as Exit does.
        platform::watchExitSignals([] {
            const bool posted = ui::postToWindowThread([] {
                if (ui::Window* window = program().mainWindow) {
                    exitProgram(*window);
                }
                platform::endProcessNow(0);
            });
            if (!posted) {
                platform::endProcessNow(0);
            }
        });
        return true;
    };
    steps.lastError = [] { return kWindowCreationFailed; };
    // The language chosen last, else the desktop's, once the menu bar and windows exist.
    steps.applyStartLanguage = [] {
        runGuarded("applyStartLanguage", [] {
            locale::applyStartLanguage(programLocaleHost(), platform::desktopLanguages());
        });
    };
    steps.subscribeFileChanges = [] {
        if (ui::Window* window = program().mainWindow) {
            runGuarded("subscribeFileChanges", [&] { pipelineHooks().subscribeFileChanges(*window); });
        }
    };
    steps.createQueueLock = [] { pipelineHooks().createQueueLock(); };
    steps.ensureWorkerThread = [] { pipelineHooks().ensureWorkerThread(); };
    steps.ensureFeederThread = [] { pipelineHooks().ensureFeederThread(); };
    steps.registerContextMenuExtension = [] { registerContextMenuExtension(); };
    steps.startRequestTimer = [] {
        if (ui::Window* window = program().mainWindow) {
            window->startTimer(kRequestTimer, kFirstRequestTickMs);
        }
    };
    steps.runMessageLoop = [] { return QApplication::exec(); };
    return steps;
}

}  // namespace lumera::shell
