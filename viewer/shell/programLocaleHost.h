#pragma once
// The program's side of the language change, the translation files and the help launcher:
// its files, install folder, windows and shell, as program() holds them.

#include "LocaleHost.h"

namespace lumera::shell {

locale::LocaleHost& programLocaleHost();

// Installs the translation, help and language-dialog hooks of the running program.
void installLocaleHooks();

}  // namespace lumera::shell
