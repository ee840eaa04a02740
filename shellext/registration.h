#pragma once
// What DllRegisterServer writes: the handler's class under CLSID and its entry in the context
// menu handlers of every file ("*").

#include "platform/Com.h"
#include "platform/Registry.h"

namespace lumera::shellext {

// S_OK when the four values were written; E_FAIL at the first step that fails, with every key
// opened so far closed and the later entries left unwritten.
platform::com::HRESULT registerServer(platform::RegistryKeys& keys);

}  // namespace lumera::shellext
