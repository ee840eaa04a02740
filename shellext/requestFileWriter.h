#pragma once
// The request file "\lmreq.dat" that tells Lumera which file the user chose.

#include <string_view>

namespace lumera::platform {
class DeviceRoot;
}

namespace lumera::shellext {

// Writes the path in the device's ANSI code page, with no line break and no terminating byte,
// into a file of its own that then replaces the request file at once: Lumera sees the old
// request or the new one, never an empty or half-written one. False when it cannot be written
// or cannot take the request file's place (nothing is left behind), or when the path is longer
// than a device path may be (it is then not written at all).
bool writeRequestFile(const platform::DeviceRoot& device, std::u16string_view path);

}  // namespace lumera::shellext
