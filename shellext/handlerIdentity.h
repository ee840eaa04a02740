#pragma once
// Who the handler is: its class identifier, in both forms, and the names it registers and
// shows.

#include "platform/Com.h"

namespace lumera::shellext {

inline constexpr platform::com::CLSID kHandlerClassId = {
    0x5A3C19E4, 0x7D20, 0x4B8F, {0x9E, 0x61, 0x2C, 0x47, 0xD0, 0xB8, 0xA9, 0x15}};
inline constexpr char16_t kHandlerClassIdText[] = u"{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";

// The item's canonical verb, also the handler's name under the shell's handler list.
inline constexpr char kVerb[] = "Lumera CM";
inline constexpr char16_t kItemTextPrefix[] = u"Lumera - ";

}  // namespace lumera::shellext
