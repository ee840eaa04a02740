#pragma once
// The program's resources (menus, dialogs, string table, icon files), read from the resource
// script that the build compiles into the program.

#include "platform/qt/templates/dialogTemplate.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::shell {

struct Resources {
    std::map<int, platform::qt::MenuResource> menus;
    std::map<int, platform::qt::DialogTemplate> dialogs;
    std::map<int, std::u16string> strings;
    std::map<int, std::vector<std::string>> iconFiles;
};

struct ResourceScriptResult {
    std::optional<Resources> resources;
    std::string error;  // "line N: ..." when resources is empty
};

// Parses a resource script (UTF-8).
ResourceScriptResult parseResourceScript(std::string_view script);

}  // namespace lumera::shell
