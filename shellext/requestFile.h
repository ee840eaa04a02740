#pragma once
// The request file "\lmreq.dat" that tells Lumera which file the user chose.

#include <string_view>

namespace lumera::platform {
class DeviceRoot;
}

namespace lumera::menu {

// Creates or empties the request file and writes the path in the device's ANSI code page, with
// no line break and no terminating byte. False when the file cannot be opened or written, or
// when the path is longer than a device path may be (it is then not written at all).
bool writeRequestFile(const platform::DeviceRoot& device, std::u16string_view path);

}  // namespace lumera::menu
