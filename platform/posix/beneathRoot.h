#pragma once
// Opening device paths with the kernel's own resolution kept beneath the device root: a symbolic
// link or ".." that leads out of the root fails as a missing file does. A link at the top level
// of the root (a storage card on a mounted medium) is followed once, and resolution then stays
// beneath its target.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/posix/posixSupport.h"

namespace lumera::platform {
class DeviceRoot;
}

namespace lumera::platform::posix {

// open(2) flags and mode; O_CLOEXEC is added. Invalid with errno ENOENT when the path has no
// host counterpart or leads out of the root; other errors as open(2) gives them.
UniqueFd openBeneathRoot(const DeviceRoot& root, std::u16string_view devicePath, int flags,
                         mode_t mode = 0);

// The folder that holds the item, opened (O_PATH) beneath the root, and the item's host name:
// for calls such as unlinkat that act on the name itself. Nothing for the root itself, or when
// the folder cannot be opened (errno ENOENT when it is missing, EXDEV when it leads out).
struct ParentFolder {
    UniqueFd folder;
    std::string name;
};
std::optional<ParentFolder> openParentBeneathRoot(const DeviceRoot& root, std::u16string_view devicePath);

// The host path that the kernel resolves the device path to, links replaced by their targets,
// for handing to another program. For an item that does not exist yet its folder is resolved
// and its name appended (not when the name is a dangling link); when a folder on the way is
// missing too, the lexical host path. Nothing when the path leads out of the root.
std::optional<std::filesystem::path> resolvedHostPath(const DeviceRoot& root,
                                                      std::u16string_view devicePath);

}  // namespace lumera::platform::posix
