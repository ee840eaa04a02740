#pragma once
// The steps of start-up that find the program's folders, keep a second instance from running
// and register the context-menu extension. They work on program().

#include <string>
#include <string_view>

namespace lumera::shell {

// The folder of the program's own file (device path), computed on its ANSI form: cut at the
// last backslash; a path without one stays whole.
std::u16string dataFolderOf(std::u16string_view programPath);
void computeDataFolder();

// Sets installFolder (and its narrow copy) to the folder of the running copy: the program-files
// folder of main memory, else of the first storage card that holds it; empty when neither.
void findInstallFolder();

// True when this instance must end: another instance runs (it has been brought to the front)
// or the instance event cannot be created.
bool findAnotherInstance();

// Serves the main window's instance endpoint, so that later starts find it.
void serveInstanceWindow();

// Loads lumeramenu.dll, calls its DllRegisterServer and unloads it; any failure is silent.
void registerContextMenuExtension();

}  // namespace lumera::shell
