#pragma once
// The request file "\lmreq.dat": one path in the device's ANSI code page, written by the
// context-menu extension, read and deleted here.

#include "Files.h"

#include <string>

namespace lumera::pipeline {

// True, with the requested path, when the request file was there and held a path. The file
// is deleted whenever it could be opened, also when it held nothing usable: no text, or more
// than any path can hold (such a request is refused whole rather than cut into another path).
bool takeRequestFile(platform::Files& files, std::u16string& path);

}  // namespace lumera::pipeline
