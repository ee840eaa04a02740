#pragma once
// Change notifications for the whole device file system (the shell's file-change events).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumera::platform {

// Event kinds (wEventId) as the device's shell numbers them.
enum class FileChangeEvent : std::uint32_t {
    renameItem = 0x1,
    create = 0x2,
    deleteItem = 0x4,
    updateDir = 0x1000,
    updateItem = 0x2000,
    makeDir = 0x8,
    removeDir = 0x10,
    attributes = 0x800,
    renameFolder = 0x20000,
};

inline constexpr std::uint32_t kAllFileChangeEvents = 0x7FFFFFFF;

// One notification; the platform allocates it and releaseFileChange frees it.
struct FileChangeRecord {
    std::uint32_t eventId = 0;
    std::u16string item1;  // device path of the item
    std::u16string item2;  // for a rename, the new device path
};

void releaseFileChange(FileChangeRecord* record);

// Receives each record, on the watcher's own thread; the window layer hands it to the window
// thread and releases it after handling.
using FileChangeSink = std::function<void(FileChangeRecord*)>;

// Role interface of the subscription: the whole device, all subfolders, all events. Never
// raised for the hidden state folder.
class ChangeNotifications {
public:
    virtual ~ChangeNotifications() = default;
    // False when the root itself cannot be watched; true once subscribed.
    virtual bool subscribe(std::uint32_t eventMask, FileChangeSink sink) = 0;
};

class DeviceRoot;

// inotify over the device root: a file created, written and closed, moved in, moved within the
// root, or deleted gives create, updateItem, create, renameItem (old and new path) and
// deleteItem; a folder whose attributes change gives updateDir; folders give makeDir, removeDir
// and renameFolder. Folders that appear are watched as they appear. The root must outlive it.
std::unique_ptr<ChangeNotifications> createHostChangeNotifications(const DeviceRoot& root);

}  // namespace lumera::platform
