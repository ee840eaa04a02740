#pragma once
// How the desktop knows the program: its name is the class of its windows (WM_CLASS) and the
// name of its desktop entry, so that docks and task bars match the two.

#include <string>

namespace lumera::platform::qt {

// Call before the first window is created.
void identifyApplication(const std::u16string& name, const std::u16string& version);

}  // namespace lumera::platform::qt
