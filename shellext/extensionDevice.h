#pragma once
// The device that the library works on: the one that holds its own file, or the one that
// $LUMERA_DEVICE_ROOT names.

#include <optional>

#include "platform/DeviceRoot.h"

namespace lumera::shellext {

// Looked for afresh on each call; nothing when the library lies on no device.
std::optional<platform::DeviceRoot> extensionDevice();

}  // namespace lumera::shellext
