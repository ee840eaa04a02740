#pragma once
// The languages the desktop asks programs to speak, read as gettext reads them.

#include <functional>
#include <string>
#include <vector>

namespace lumera::platform {

// The locale names the desktop wants for messages, the most wanted first ("fr_FR.UTF-8",
// "pt_BR", "de"): the colon-separated list of LANGUAGE, unless the messages' locale is C or
// POSIX (then LANGUAGE counts for nothing, as with gettext), followed by that locale, the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty. Empty when the locale is C or unset.
std::vector<std::string> desktopLanguages();

// The same over any source of environment variables (nullptr for a variable that is not set).
std::vector<std::string> desktopLanguagesFrom(const std::function<const char*(const char*)>& variable);

}  // namespace lumera::platform
