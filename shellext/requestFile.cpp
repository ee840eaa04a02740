#include "requestFile.h"

#include <string>

#include "Files.h"
#include "TextConversion.h"
#include "platformConstants.h"

namespace lumera::menu {

// A UTF-16 unit takes at most three bytes in the ANSI code page (UTF-8 on this device), so
// this holds any path of the device's length in full.
constexpr std::size_t kRequestBufferBytes = 3 * platform::kMaxPathCharacters + 1;

bool writeRequestFile(const platform::DeviceRoot& device, std::u16string_view path)
{
    // A longer path names no file that Lumera could list; cutting it would name another.
    if (path.size() > platform::kMaxPathCharacters) {
        return false;
    }
    const std::string ansiPath = platform::wideToAnsi(path);
    if (ansiPath.size() >= kRequestBufferBytes) {
        return false;
    }
    auto files = platform::createHostFiles(device);
    auto file = files->openTextFile(platform::wideToAnsi(platform::kRequestFilePath),
                                    platform::TextFileMode::write);
    if (file == nullptr) {
        return false;
    }
    return file->write(ansiPath) && file->flush();
}

}  // namespace lumera::menu
