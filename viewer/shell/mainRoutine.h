#pragma once
// The main routine of Lumera: its steps, in their order, from start to the message loop.

#include "Window.h"

#include <functional>

namespace lumera::shell {

struct StartupSteps {
    std::function<void()> createListLock;
    std::function<void()> computeDataFolder;
    std::function<void()> setLanguageToEnglish;
    std::function<void()> loadProductName;
    std::function<void()> findInstallFolder;
    std::function<void()> loadUiStrings;
    std::function<bool()> findAnotherInstance;
    std::function<void()> createListBoxLock;
    std::function<bool(ui::ShowCommand)> createMainWindow;
    std::function<int()> lastError;
    std::function<void()> applyStartLanguage;
    std::function<void()> subscribeFileChanges;
    std::function<void()> createQueueLock;
    std::function<void()> ensureWorkerThread;
    std::function<void()> ensureFeederThread;
    std::function<void()> registerContextMenuExtension;
    std::function<void()> startRequestTimer;
    std::function<int()> runMessageLoop;
};

// The steps of the real program, working on program(), the resources and the hooks.
StartupSteps programStartupSteps();

// Returns -1 when another instance runs (or the instance event cannot be created), the last
// error when the main window cannot be created, otherwise the message loop's result.
int runMainRoutine(const StartupSteps& steps, ui::ShowCommand show);

// Result when the main window cannot be created.
inline constexpr int kWindowCreationFailed = 1;

}  // namespace lumera::shell
