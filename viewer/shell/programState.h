#pragma once
// The program object of Lumera: its device and services, its folders, its windows, and the parts
// that the windows call into. main builds it (tests build one over fakes) and makes it current;
// the window procedures reach it through program(). Only the window thread changes it after
// start-up.

#include "platform/ChangeNotifications.h"
#include "platform/Clock.h"
#include "platform/DeviceRoot.h"
#include "platform/Files.h"
#include "platform/InstanceChannel.h"
#include "platform/NamedEvent.h"
#include "platform/Processes.h"
#include "platform/Threads.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumera::platform::qt {
class Window;
}

namespace lumera::locale {
class LocaleHost;
}

namespace lumera::shell {

// The menu bar's menu is the current language's (locale::languageState().currentMenuId).
struct ResourceNumbers {
    int languageDialog = 0;
    int aboutBox = 0;
    int filesToView = 0;
};

// What the windows ask of the watched files: the change notifications, the request file, the
// background threads, the list behind the Files-to-View window and the text display. Every call
// is the implementation's own: none does nothing for want of being hooked up.
class WatchedFiles {
public:
    virtual ~WatchedFiles() = default;
    virtual bool subscribeFileChanges(platform::qt::Window& mainWindow) = 0;
    virtual void handleFileChange(const platform::FileChangeRecord& record) = 0;
    virtual bool takeRequestFile(std::u16string& path) = 0;
    virtual bool offerPath(const std::u16string& path) = 0;
    virtual void ensureWorkerThread() = 0;
    virtual void ensureFeederThread() = 0;
    virtual void refreshFileListBox() = 0;
    virtual bool removeWatchedFile(const std::u16string& path) = 0;
    virtual void clearWatchedFiles() = 0;
    virtual void startTextDisplay(const std::u16string& path) = 0;
    virtual void stopTextDisplay() = 0;
};

// What the windows ask of the languages: the translation of the open windows, help, the
// language dialog, and the program's side of a language change.
class ProgramLanguage {
public:
    virtual ~ProgramLanguage() = default;
    virtual void applyTranslationFile() = 0;
    virtual void showHelp(platform::qt::Window& owner) = 0;
    virtual void showLanguageDialog(platform::qt::Window& owner) = 0;
    virtual locale::LocaleHost& localeHost() = 0;
};

struct Program {
    // The device the program runs on.
    std::optional<platform::DeviceRoot> deviceRoot;
    std::unique_ptr<platform::Files> files;
    platform::Clock* clock = nullptr;
    std::unique_ptr<platform::ProcessLauncher> processLauncher;
    std::unique_ptr<platform::ThreadStarter> threadStarter;
    std::unique_ptr<platform::ChangeNotifications> changeNotifications;

    // Folders: device paths without a trailing backslash.
    std::u16string dataFolder;
    std::u16string installFolder;
    std::string narrowInstallFolder;
    std::vector<std::u16string> storageCards;

    // Single instance.
    std::unique_ptr<platform::NamedEvent> instanceEvent;
    std::unique_ptr<platform::InstanceServer> instanceServer;

    // Windows, published while they exist.
    ResourceNumbers resources;
    platform::qt::Window* mainWindow = nullptr;
    platform::qt::Window* filesToViewWindow = nullptr;
    platform::qt::Window* aboutBox = nullptr;
    platform::qt::Window* languageDialog = nullptr;
    int fontSizeMetric = 0;

    // The parts the windows call into: set before the first window opens (pipelineWiring.h,
    // programLocaleHost.h).
    std::unique_ptr<WatchedFiles> watchedFiles;
    std::unique_ptr<ProgramLanguage> language;
};

// The current program, which the window procedures work on; setProgram(nullptr) leaves none.
Program& program();
void setProgram(Program* current);

// Makes a program current for the guard's lifetime.
class CurrentProgram {
public:
    explicit CurrentProgram(Program& current) { setProgram(&current); }
    ~CurrentProgram() { setProgram(nullptr); }
    CurrentProgram(const CurrentProgram&) = delete;
    CurrentProgram& operator=(const CurrentProgram&) = delete;
};

}  // namespace lumera::shell
