#pragma once
// The request file "\lmreq.dat": one path in the device's ANSI code page, written by the
// context-menu extension, taken here. It is renamed to a name of Lumera's own before it is
// read, so that a request written meanwhile waits whole for the next look.

#include "platform/Files.h"

#include <string>

namespace lumera::pipeline {

// What one look at the request file leaves for the next (window thread only).
struct RequestFileState {
    bool seenEmpty = false;     // an empty request file was left for a writer on its way
    bool warnedFolder = false;  // a folder at the request file's place was reported
};

// True, with the requested path, when the request file was there and held a path. A request
// file that held nothing usable (more than any path can hold: refused whole rather than cut
// into another path) is deleted; an empty one is left for one more look, then deleted.
// Anything else at its place is removed with a warning line (a folder is only reported, once).
bool takeRequestFile(platform::Files& files, RequestFileState& state, std::u16string& path);

}  // namespace lumera::pipeline
