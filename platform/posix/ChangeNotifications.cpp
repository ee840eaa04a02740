// Change notifications through inotify, one watch per folder of the device root. A move within
// the root arrives as a moved-from and a moved-to event with one cookie; they are paired into
// one rename. A moved-from left without its partner means the item left the root.
//
// Folders are walked on the watcher's own thread, a few at a time between reads of the event
// queue, so that neither the subscriber nor the reading waits for a large tree. A folder that
// appears (created, or moved in whole) is watched and what it already holds is reported; the
// first walk reports what changed since the subscription began, which its watches could not
// see yet. When the event queue overflows, the watches are made anew and the tree is walked
// and reported again: a duplicate event is harmless, a lost one is not.
#include "platform/ChangeNotifications.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/DeviceRoot.h"
#include "platform/platformConstants.h"
#include "platform/posix/posixSupport.h"

namespace lumera::platform {

void releaseFileChange(FileChangeRecord* record)
{
    delete record;
}

namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE | IN_ATTRIB | IN_ONLYDIR;
// How long a lone moved-from waits for its moved-to partner.
constexpr auto kMovePairing = std::chrono::milliseconds(20);
constexpr std::size_t kEventBufferBytes = 64 * 1024;
// Folders walked between two looks at the event queue.
constexpr int kFoldersPerStep = 16;
// The first walk reports files changed this long before the subscription too: file times are
// coarser than the clock.
constexpr auto kChangeTimeMargin = std::chrono::seconds(1);

std::uint32_t idOf(FileChangeEvent event)
{
    return static_cast<std::uint32_t>(event);
}

struct PendingMove {
    std::uint32_t cookie = 0;
    std::u16string path;
    bool isFolder = false;
    Clock::time_point deadline;
};

// A folder still to be watched and listed.
struct FolderToWalk {
    enum class Report {
        nothing,        // the first walk: only what changed since the subscription began
        everything,     // a folder that appeared, or the walk after an overflow
    };
    std::u16string devicePath;
    std::filesystem::path host;
    Report report = Report::nothing;
    bool followLink = false;      // a top-level link (a storage card) is watched through
    std::optional<int> watch;     // the root is watched before the walk starts
};

bool isFolderPath(const std::u16string& path, const std::u16string& folder)
{
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() &&
                              path[folder.size()] == u'\\');
}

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
        int stopPipe[2];
        if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
            return false;
        }
        stopReader_ = UniqueFd(stopPipe[0]);
        stopWriter_ = UniqueFd(stopPipe[1]);
        subscribedAt_ = std::chrono::system_clock::now();
        if (!watchRoot(FolderToWalk::Report::nothing)) {
            return false;
        }
        mask_ = eventMask;
        sink_ = std::move(sink);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    // A fresh inotify instance with a watch on the root; its folders are walked afterwards.
    bool watchRoot(FolderToWalk::Report report)
    {
        inotify_ = UniqueFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
        folders_.clear();
        toWalk_.clear();
        pending_.reset();
        if (!inotify_.valid()) {
            return false;
        }
        const int wd = ::inotify_add_watch(inotify_.get(), root_.hostRoot().c_str(), kWatchedEvents);
        if (wd < 0) {
            return false;
        }
        folders_[wd] = u"\\";
        toWalk_.push_back({u"\\", root_.hostRoot(), report, false, wd});
        return true;
    }

    void deliver(FileChangeEvent event, std::u16string item1, std::u16string item2 = {})
    {
        if ((mask_ & idOf(event)) == 0) {
            return;
        }
        sink_(new FileChangeRecord{idOf(event), std::move(item1), std::move(item2)});
    }

    // Watches one folder and lists it: subfolders are walked later, files reported as asked.
    void walk(FolderToWalk folder)
    {
        if (!folder.watch) {
            const std::uint32_t mask = kWatchedEvents | (folder.followLink ? 0 : IN_DONT_FOLLOW);
            const int wd = ::inotify_add_watch(inotify_.get(), folder.host.c_str(), mask);
            if (wd < 0) {
                if (errno == ENOSPC && !limitReported_) {
                    limitReported_ = true;
                    writeWarningLine("change notifications: the watch limit is reached at " +
                                   folder.host.string());
                }
                return;
            }
            folders_[wd] = folder.devicePath;
        }
        const bool atRoot = folder.devicePath == u"\\";
        const bool reportAll = folder.report == FolderToWalk::Report::everything;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder.host, error)) {
            const std::string name = entry.path().filename().native();
            if (atRoot && name == kStateFolderName) {
                continue;
            }
            const std::u16string path = childDevicePath(folder.devicePath, name);
            const bool isLink = entry.is_symlink(error);
            if (entry.is_directory(error) && (atRoot || !isLink)) {
                toWalk_.push_back({path, entry.path(), folder.report, isLink, std::nullopt});
                if (reportAll) {
                    deliver(FileChangeEvent::makeDir, path);
                }
            } else if (reportAll || changedSinceSubscribing(entry.path())) {
                deliver(FileChangeEvent::create, path);
            }
        }
    }

    bool changedSinceSubscribing(const std::filesystem::path& host) const
    {
        struct stat status {};
        if (::lstat(host.c_str(), &status) != 0) {
            return false;
        }
        const auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
        return changed + kChangeTimeMargin >= subscribedAt_;
    }

    void walkQueued(FolderToWalk::Report report, const std::u16string& path)
    {
        if (const auto host = root_.hostPath(path)) {
            toWalk_.push_back({path, *host, report, false, std::nullopt});
        }
    }

    void renameFolders(const std::u16string& from, const std::u16string& to)
    {
        bool watched = false;
        for (auto& [wd, path] : folders_) {
            if (isFolderPath(path, from)) {
                path = to + path.substr(from.size());
                watched = true;
            }
        }
        for (FolderToWalk& folder : toWalk_) {
            if (isFolderPath(folder.devicePath, from)) {
                folder.devicePath = to + folder.devicePath.substr(from.size());
                folder.host = root_.hostPath(folder.devicePath).value_or(folder.host);
            }
        }
        if (!watched) {
            walkQueued(FolderToWalk::Report::everything, to);  // moved before it was watched
        }
    }

    // A folder that left the root or was deleted takes its watches with it.
    void forgetFolders(const std::u16string& gone)
    {
        for (auto folder = folders_.begin(); folder != folders_.end();) {
            if (isFolderPath(folder->second, gone)) {
                ::inotify_rm_watch(inotify_.get(), folder->first);
                folder = folders_.erase(folder);
            } else {
                ++folder;
            }
        }
        std::erase_if(toWalk_, [&](const FolderToWalk& folder) { return isFolderPath(folder.devicePath, gone); });
    }

    void flushPendingMove()
    {
        if (pending_) {
            const PendingMove gone = *std::exchange(pending_, std::nullopt);
            if (gone.isFolder) {
                forgetFolders(gone.path);
            }
            deliver(gone.isFolder ? FileChangeEvent::removeDir : FileChangeEvent::deleteItem, gone.path);
        }
    }

    void overflowed()
    {
        writeDebugLine("change notifications: the event queue overflowed; the device is walked again");
        if (!watchRoot(FolderToWalk::Report::everything)) {
            writeDebugLine("change notifications: the root can no longer be watched");
        }
    }

    // False when the rest of the buffer is to be dropped (the queue was replaced).
    bool handle(const inotify_event& event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            overflowed();
            return false;
        }
        const auto folder = folders_.find(event.wd);
        if (event.mask & IN_IGNORED) {
            if (folder != folders_.end()) {
                folders_.erase(folder);
            }
            return true;
        }
        if (folder == folders_.end() || event.len == 0) {
            // A folder's own attribute change is reported by its parent; the root has none.
            if (event.mask & IN_ATTRIB && folder != folders_.end() && folder->second == u"\\") {
                deliver(FileChangeEvent::updateDir, folder->second);
            }
            return true;
        }
        const std::string_view name(event.name);
        if (folder->second == u"\\" && name == kStateFolderName) {
            return true;
        }
        const std::u16string path = childDevicePath(folder->second, name);
        const bool isFolder = (event.mask & IN_ISDIR) != 0;
        if (!(event.mask & IN_MOVED_TO)) {
            flushPendingMove();
        }
        if (event.mask & IN_CREATE) {
            deliver(isFolder ? FileChangeEvent::makeDir : FileChangeEvent::create, path);
            if (isFolder) {
                walkQueued(FolderToWalk::Report::everything, path);
            }
        } else if (event.mask & IN_CLOSE_WRITE) {
            deliver(FileChangeEvent::updateItem, path);
        } else if (event.mask & IN_DELETE) {
            if (isFolder) {
                forgetFolders(path);
            }
            deliver(isFolder ? FileChangeEvent::removeDir : FileChangeEvent::deleteItem, path);
        } else if (event.mask & IN_ATTRIB) {
            deliver(isFolder ? FileChangeEvent::updateDir : FileChangeEvent::attributes, path);
        } else if (event.mask & IN_MOVED_FROM) {
            pending_ = PendingMove{event.cookie, path, isFolder, Clock::now() + kMovePairing};
        } else if (event.mask & IN_MOVED_TO) {
            handleMovedTo(event.cookie, path, isFolder);
        }
        return true;
    }

    void handleMovedTo(std::uint32_t cookie, const std::u16string& path, bool isFolder)
    {
        if (pending_ && pending_->cookie == cookie) {
            const std::u16string from = std::exchange(pending_, std::nullopt)->path;
            if (isFolder) {
                renameFolders(from, path);
            }
            deliver(isFolder ? FileChangeEvent::renameFolder : FileChangeEvent::renameItem, from, path);
            return;
        }
        flushPendingMove();
        deliver(isFolder ? FileChangeEvent::makeDir : FileChangeEvent::create, path);
        if (isFolder) {
            walkQueued(FolderToWalk::Report::everything, path);
        }
    }

    void readEvents()
    {
        std::array<char, kEventBufferBytes> buffer alignas(inotify_event);
        const ssize_t length =
            retryOnInterrupt([&] { return ::read(inotify_.get(), buffer.data(), buffer.size()); });
        for (ssize_t offset = 0; length > 0 && offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (!handle(*event)) {
                return;
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }

    int pollTimeout() const
    {
        if (!toWalk_.empty()) {
            return 0;
        }
        if (!pending_) {
            return -1;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(pending_->deadline - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }

    void run()
    {
        for (;;) {
            std::array<pollfd, 2> entries{pollfd{inotify_.get(), POLLIN, 0},
                                          pollfd{stopReader_.get(), POLLIN, 0}};
            const int ready =
                retryOnInterrupt([&] { return ::poll(entries.data(), entries.size(), pollTimeout()); });
            if (ready < 0 || entries[1].revents != 0) {
                return;
            }
            if (entries[0].revents != 0) {
                readEvents();
            }
            if (pending_ && Clock::now() >= pending_->deadline) {
                flushPendingMove();
            }
            for (int step = 0; step < kFoldersPerStep && !toWalk_.empty(); ++step) {
                FolderToWalk folder = std::move(toWalk_.front());
                toWalk_.pop_front();
                walk(std::move(folder));
            }
        }
    }

    const DeviceRoot& root_;
    UniqueFd inotify_;
    UniqueFd stopReader_;
    UniqueFd stopWriter_;
    std::map<int, std::u16string> folders_;  // watch descriptor -> device path of the folder
    std::deque<FolderToWalk> toWalk_;
    std::optional<PendingMove> pending_;
    std::chrono::system_clock::time_point subscribedAt_;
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
