#pragma once
// The windows of Lumera: the main window with its menu bar and tray icon, the Files-to-View
// window, the About box, the language dialog.

#include "viewer/pipeline/EntryStatus.h"
#include "platform/qt/Window.h"

#include <string>

namespace lumera::shell {

// Creates, shows and updates the main window; nullptr when it cannot be created.
platform::qt::Window* createMainWindow(platform::qt::ShowCommand show);
std::intptr_t mainWindowProcedure(platform::qt::Window& window, const platform::qt::Message& message);

enum class TrayAction { Add, Delete };
bool setTrayIcon(platform::qt::Window& window, TrayAction action, int identifier, const QIcon& image);
bool createMenuBar(platform::qt::Window& window);
void openOnlineHelp(platform::qt::Window& owner);
// The message of an address that the desktop could not open, naming the address.
void tellWhereToGo(platform::qt::Window& owner, const std::u16string& address);
std::u16string onlineHelpAddress();

// One tick of the request timer; re-arms the timer whatever happens inside.
void runRequestTick(platform::qt::Window& mainWindow);
// The Exit command: the dialogs, the Files-to-View window, then the main window.
void exitProgram(platform::qt::Window& mainWindow);

std::intptr_t filesToViewProcedure(platform::qt::Window& window, const platform::qt::Message& message);
// The entry that the user selected last in the Files-to-View window, whose text is shown; empty
// once that entry has been deleted or cleared.
const std::u16string& selectedPath();
// Empties the Files-to-View list as a refill does.
void resetFilesToViewList(platform::qt::Window& window);
// Adds an entry to the Files-to-View list as a refill does, highlighting the shown file again.
void appendToFilesToViewList(platform::qt::Window& window, const std::u16string& path);
// Shows where a listed file stands: beside its entry, in the text box while it is the shown file
// and has no text, and in the tray icon's count of waiting files.
void showEntryStatus(platform::qt::Window& window, const std::u16string& path, const pipeline::EntryStatus& status);

std::intptr_t aboutBoxProcedure(platform::qt::Window& window, const platform::qt::Message& message);

std::intptr_t languageDialogProcedure(platform::qt::Window& window, const platform::qt::Message& message);
// The Language command: the language dialog, modal, owned by `owner`.
void showLanguageDialog(platform::qt::Window& owner);

}  // namespace lumera::shell
