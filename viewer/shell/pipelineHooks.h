#pragma once
// Where the shell calls into the watched-file list, the conversion pipeline, the text display,
// translations and help. Each hook does nothing until the part of the program that owns it
// installs its own function at start-up.

#include "ChangeNotifications.h"

#include <functional>
#include <string>

namespace lumera::ui {
class Window;
}

namespace lumera::shell {

struct PipelineHooks {
    // Locks of the list, the list box and the queue, created in this order at start-up.
    std::function<void()> createListLock = [] {};
    std::function<void()> createListBoxLock = [] {};
    std::function<void()> createQueueLock = [] {};

    // Change notifications and the request file.
    std::function<bool(ui::Window& mainWindow)> subscribeFileChanges = [](ui::Window&) { return true; };
    std::function<void(const platform::FileChangeRecord& record)> handleFileChange =
        [](const platform::FileChangeRecord&) {};
    std::function<bool(std::u16string& path)> takeRequestFile = [](std::u16string&) { return false; };
    std::function<bool(const std::u16string& path)> offerPath = [](const std::u16string&) { return false; };

    // The background threads.
    std::function<void()> ensureWorkerThread = [] {};
    std::function<void()> ensureFeederThread = [] {};

    // The watched-file list behind the Files-to-View window.
    std::function<void()> refreshFileListBox = [] {};
    std::function<bool(const std::u16string& path)> removeWatchedFile = [](const std::u16string&) { return false; };
    std::function<void()> clearWatchedFiles = [] {};
    std::function<void(const std::u16string& path)> startTextDisplay = [](const std::u16string&) {};
    std::function<void()> stopTextDisplay = [] {};

    // Translations, help and the language dialog.
    std::function<void()> applyTranslationFile = [] {};
    std::function<void(ui::Window& owner)> showHelp = [](ui::Window&) {};
    std::function<void(ui::Window& owner)> showLanguageDialog = [](ui::Window&) {};
};

// The program's hooks; replaced as a whole by tests.
PipelineHooks& pipelineHooks();

}  // namespace lumera::shell
