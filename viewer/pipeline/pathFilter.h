#pragma once
// The path filter: system files of the device, the request file and the program's own folder
// never enter the watched-file list.

#include <string_view>

namespace lumera::pipeline {

// True when the lower-cased path contains, anywhere, one of the system texts, the request
// file's name or the lower-cased data folder.
bool isExcludedPath(std::u16string_view path, std::u16string_view dataFolder);

}  // namespace lumera::pipeline
