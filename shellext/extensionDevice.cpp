/*
 * Finds the device from the address of extensionDevice itself, which lies inside this library.
 */
#include "shellext/extensionDevice.h"

#include "platform/Libraries.h"

namespace lumera::shellext {

std::optional<platform::DeviceRoot> extensionDevice()
{
    return platform::findDeviceRootOfModule(reinterpret_cast<const void*>(&extensionDevice)).root;
}

}  // namespace lumera::shellext
