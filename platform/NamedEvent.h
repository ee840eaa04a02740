#pragma once
// The device's named event, as far as the single-instance test needs it: a lock on a file in
// the state folder. "Already exists" means that another live holder has it.

#include <memory>
#include <string_view>

namespace lumera::platform {

class DeviceRoot;

// An open named event; the first creator keeps the lock until it is destroyed.
class NamedEvent {
public:
    virtual ~NamedEvent() = default;
    // True when another holder had the event when this one was created (ERROR_ALREADY_EXISTS).
    virtual bool alreadyExisted() const = 0;
};

// Creates or opens the event; nothing when it cannot be created at all. name is a plain name
// such as "LumeraMainEvent" (letters, digits, '-', '_', '.'); other names fail.
std::unique_ptr<NamedEvent> createNamedEvent(const DeviceRoot& root, std::u16string_view name);

}  // namespace lumera::platform
