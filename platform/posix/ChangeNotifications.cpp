// Change notifications through inotify, one watch per folder of the device root. A move within
// the root arrives as a moved-from and a moved-to event with one cookie; they are paired into
// one rename. A moved-from left without its partner means the item left the root.
#include "ChangeNotifications.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "DebugOutput.h"
#include "DeviceRoot.h"
#include "platformConstants.h"
#include "posixSupport.h"

namespace lumera::platform {

void releaseFileChange(FileChangeRecord* record)
{
    delete record;
}

namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;

constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE | IN_ATTRIB | IN_ONLYDIR;
// How long a lone moved-from waits for its moved-to partner.
constexpr int kMovePairingMilliseconds = 20;
constexpr std::size_t kEventBufferBytes = 64 * 1024;

std::uint32_t idOf(FileChangeEvent event)
{
    return static_cast<std::uint32_t>(event);
}

struct PendingMove {
    std::uint32_t cookie = 0;
    std::u16string path;
    bool isFolder = false;
};

class HostChangeNotifications final : public ChangeNotifications {
public:
    explicit HostChangeNotifications(const DeviceRoot& root) : root_(root) {}

    ~HostChangeNotifications() override
    {
        if (thread_.joinable()) {
            const char stop = 0;
            retryOnInterrupt([&] { return ::write(stopWriter_.get(), &stop, 1); });
            thread_.join();
        }
    }

    bool subscribe(std::uint32_t eventMask, FileChangeSink sink) override
    {
        if (thread_.joinable()) {
            return true;
        }
        inotify_ = UniqueFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
        int stopPipe[2];
        if (!inotify_.valid() || ::pipe2(stopPipe, O_CLOEXEC) != 0) {
            return false;
        }
        stopReader_ = UniqueFd(stopPipe[0]);
        stopWriter_ = UniqueFd(stopPipe[1]);
        if (!watchTree(u"\\", root_.hostRoot(), true)) {
            return false;
        }
        mask_ = eventMask;
        sink_ = std::move(sink);
        thread_ = std::thread([this] { run(); });
        return true;
    }

private:
    // Watches a folder and its subfolders; false only when the folder itself cannot be watched.
    bool watchTree(const std::u16string& devicePath, const std::filesystem::path& host, bool followLinks)
    {
        const int wd = ::inotify_add_watch(inotify_.get(), host.c_str(), kWatchedEvents);
        if (wd < 0) {
            if (errno == ENOSPC && !limitReported_) {
                limitReported_ = true;
                writeWarningLine("change notifications: the watch limit is reached at " + host.string());
            }
            return false;
        }
        folders_[wd] = devicePath;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(host, error)) {
            const std::string name = entry.path().filename().string();
            if (devicePath == u"\\" && name == kStateFolderName) {
                continue;
            }
            const bool isLink = entry.is_symlink(error);
            if (entry.is_directory(error) && (followLinks || !isLink)) {
                watchTree(childDevicePath(devicePath, name), entry.path(), false);
            }
        }
        return true;
    }

    void deliver(FileChangeEvent event, std::u16string item1, std::u16string item2 = {})
    {
        if ((mask_ & idOf(event)) == 0) {
            return;
        }
        sink_(new FileChangeRecord{idOf(event), std::move(item1), std::move(item2)});
    }

    void renameFolders(const std::u16string& from, const std::u16string& to)
    {
        for (auto& [wd, path] : folders_) {
            if (path == from) {
                path = to;
            } else if (path.starts_with(from + u"\\")) {
                path = to + path.substr(from.size());
            }
        }
    }

    void flushPendingMove()
    {
        if (pending_) {
            deliver(pending_->isFolder ? FileChangeEvent::removeDir : FileChangeEvent::deleteItem,
                    pending_->path);
            pending_.reset();
        }
    }

    void handle(const inotify_event& event)
    {
        const auto folder = folders_.find(event.wd);
        if (event.mask & IN_IGNORED) {
            if (folder != folders_.end()) {
                folders_.erase(folder);
            }
            return;
        }
        if (folder == folders_.end() || event.len == 0) {
            // A folder's own attribute change is reported by its parent; the root has none.
            if (event.mask & IN_ATTRIB && folder != folders_.end() && folder->second == u"\\") {
                deliver(FileChangeEvent::updateDir, folder->second);
            }
            return;
        }
        const std::string_view name(event.name);
        if (folder->second == u"\\" && name == kStateFolderName) {
            return;
        }
        const std::u16string path = childDevicePath(folder->second, name);
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if (!(event.mask & IN_MOVED_TO)) {
            flushPendingMove();
        }
        if (event.mask & IN_CREATE) {
            if (isFolder) {
                watchNewFolder(path);
            }
            deliver(isFolder ? FileChangeEvent::makeDir : FileChangeEvent::create, path);
        } else if (event.mask & IN_CLOSE_WRITE) {
            deliver(FileChangeEvent::updateItem, path);
        } else if (event.mask & IN_DELETE) {
            deliver(isFolder ? FileChangeEvent::removeDir : FileChangeEvent::deleteItem, path);
        } else if (event.mask & IN_ATTRIB) {
            deliver(isFolder ? FileChangeEvent::updateDir : FileChangeEvent::attributes, path);
        } else if (event.mask & IN_MOVED_FROM) {
            pending_ = PendingMove{event.cookie, path, isFolder};
        } else if (event.mask & IN_MOVED_TO) {
            handleMovedTo(event.cookie, path, isFolder);
        }
    }

    void handleMovedTo(std::uint32_t cookie, const std::u16string& path, bool isFolder)
    {
        if (pending_ && pending_->cookie == cookie) {
            const std::u16string from = pending_->path;
            pending_.reset();
            if (isFolder) {
                renameFolders(from, path);
            }
            deliver(isFolder ? FileChangeEvent::renameFolder : FileChangeEvent::renameItem, from, path);
            return;
        }
        flushPendingMove();
        if (isFolder) {
            watchNewFolder(path);
        }
        deliver(isFolder ? FileChangeEvent::makeDir : FileChangeEvent::create, path);
    }

    void watchNewFolder(const std::u16string& path)
    {
        if (const auto host = root_.hostPath(path)) {
            watchTree(path, *host, false);
        }
    }

    void run()
    {
        std::array<char, kEventBufferBytes> buffer alignas(inotify_event);
        for (;;) {
            std::array<pollfd, 2> entries{pollfd{inotify_.get(), POLLIN, 0},
                                          pollfd{stopReader_.get(), POLLIN, 0}};
            const int timeout = pending_ ? kMovePairingMilliseconds : -1;
            const int ready = retryOnInterrupt([&] { return ::poll(entries.data(), entries.size(), timeout); });
            if (ready < 0 || entries[1].revents != 0) {
                return;
            }
            if (ready == 0) {
                flushPendingMove();
                continue;
            }
            const ssize_t length = retryOnInterrupt([&] { return ::read(inotify_.get(), buffer.data(), buffer.size()); });
            for (ssize_t offset = 0; length > 0 && offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                handle(*event);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    const DeviceRoot& root_;
    UniqueFd inotify_;
    UniqueFd stopReader_;
    UniqueFd stopWriter_;
    std::map<int, std::u16string> folders_;  // watch descriptor -> device path of the folder
    std::optional<PendingMove> pending_;
    std::uint32_t mask_ = 0;
    FileChangeSink sink_;
    bool limitReported_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<ChangeNotifications> createHostChangeNotifications(const DeviceRoot& root)
{
    return std::make_unique<HostChangeNotifications>(root);
}

}  // namespace lumera::platform
