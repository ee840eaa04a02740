#pragma once
// The program-wide records of Lumera: its device, its folders, its windows. Created at start-up
// and alive for the whole run; only the window thread changes them after start-up.

#include "ChangeNotifications.h"
#include "Clock.h"
#include "DeviceRoot.h"
#include "Files.h"
#include "InstanceChannel.h"
#include "NamedEvent.h"
#include "Processes.h"
#include "Threads.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumera::ui {
class Window;
}

namespace lumera::pipeline {
class Pipeline;
}

namespace lumera::shell {

// The menu bar's menu is the current language's (locale::languageState().currentMenuId).
struct ResourceNumbers {
    int languageDialog = 0;
    int aboutBox = 0;
    int filesToView = 0;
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
    ui::Window* mainWindow = nullptr;
    ui::Window* filesToViewWindow = nullptr;
    ui::Window* aboutBox = nullptr;
    ui::Window* languageDialog = nullptr;
    int fontSizeMetric = 0;

    // The watched files, their conversion and the text display (pipelineWiring.h).
    std::unique_ptr<pipeline::Pipeline> pipeline;
};

Program& program();

}  // namespace lumera::shell
