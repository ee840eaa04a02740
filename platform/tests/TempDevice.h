#pragma once
// The temporary device of the fakes, with "\Program Files\Lumera" and a way to install the
// test helper program there as "\Program Files\Lumera\helper.exe".

#include <filesystem>

#include "platform/fake/TemporaryDevice.h"

namespace lumera::platform::testing {

inline constexpr char16_t kHelperDevicePath[] = u"\\Program Files\\Lumera\\helper.exe";

class TempDevice : public TemporaryDevice {
public:
    TempDevice() { std::filesystem::create_directories(host() / "Program Files" / "Lumera"); }

    // Copies the helper program into the device; the copy is closed before anyone runs it.
    void installHelper() const
    {
        std::filesystem::copy_file(PLATFORM_TEST_HELPER,
                                   host() / "Program Files" / "Lumera" / "helper.exe",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace lumera::platform::testing
