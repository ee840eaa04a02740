#pragma once
// The main routine of Lumera: its steps, in their order, from start to the message loop.

#include "platform/qt/Window.h"

namespace lumera::shell {

struct Program;

// The steps of start-up; runMainRoutine takes them in the order they are declared.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void computeDataFolder() = 0;
    virtual void setLanguageToEnglish() = 0;
    virtual void loadProductName() = 0;
    virtual void findInstallFolder() = 0;
    virtual void loadUiStrings() = 0;
    virtual bool findAnotherInstance() = 0;
    virtual bool createMainWindow(platform::qt::ShowCommand show) = 0;
    virtual int lastError() = 0;
    virtual void applyStartLanguage() = 0;
    virtual void subscribeFileChanges() = 0;
    virtual void ensureWorkerThread() = 0;
    virtual void ensureFeederThread() = 0;
    virtual void registerContextMenuExtension() = 0;
    virtual void startRequestTimer() = 0;
    virtual int runMessageLoop() = 0;
};

// The steps of the real program, working on `program` (which must be current), the resources
// and the windows.
class ProgramStartup final : public StartupSteps {
public:
    explicit ProgramStartup(Program& program) : program_(program) {}

    void computeDataFolder() override;
    void setLanguageToEnglish() override;
    void loadProductName() override;
    void findInstallFolder() override;
    void loadUiStrings() override;
    bool findAnotherInstance() override;
    bool createMainWindow(platform::qt::ShowCommand show) override;
    int lastError() override;
    // The language chosen last, else the desktop's, once the menu bar and windows exist.
    void applyStartLanguage() override;
    void subscribeFileChanges() override;
    void ensureWorkerThread() override;
    void ensureFeederThread() override;
    void registerContextMenuExtension() override;
    void startRequestTimer() override;
    int runMessageLoop() override;

private:
    Program& program_;
};

// Returns -1 when another instance runs (or the instance event cannot be created), the last
// error when the main window cannot be created, otherwise the message loop's result.
int runMainRoutine(StartupSteps& steps, platform::qt::ShowCommand show);

// Result when the main window cannot be created.
inline constexpr int kWindowCreationFailed = 1;

}  // namespace lumera::shell
