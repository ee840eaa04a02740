/*
 * Passes a path on by writing it to a temporary file and moving that over the request file. The
 * move is tried only after both write and flush succeeded.
 */
#include "shellext/requestFileWriter.h"

#include <string>

#include "platform/Files.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

namespace lumera::shellext {

bool writeRequestFile(const platform::DeviceRoot& device, std::u16string_view path)
{
    // A longer path names no file that Lumera could list; cutting it would name another.
    if (path.size() > platform::kMaxPathCharacters) {
        return false;
    }
    auto files = platform::createHostFiles(device);
    auto file = files->openTextFile(platform::wideToAnsi(platform::kRequestWritePath),
                                    platform::TextFileMode::write);
    if (file == nullptr) {
        return false;
    }
    const bool written = file->write(platform::wideToAnsi(path)) && file->flush();
    // Closes the file, so that it is complete before it is moved or deleted.
    file.reset();
    if (written && files->moveFile(platform::kRequestWritePath, platform::kRequestFilePath)) {
        return true;
    }
    // Also reached when writing failed; no move was tried then, so an earlier request stays in
    // place.
    files->deleteFile(platform::kRequestWritePath);
    return false;
}

}  // namespace lumera::shellext
