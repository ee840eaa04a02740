// Resolution beneath the root through openat2 with RESOLVE_BENEATH; on a kernel without openat2,
// a walk that opens one component at a time and follows no link inside the root.
#include "platform/posix/beneathRoot.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/DeviceRoot.h"

namespace lumera::platform::posix {
namespace {

struct Start {
    UniqueFd folder;  // where resolution starts and stays beneath
    std::string rest;  // the path below it, "/"-separated; "." for the folder itself
    std::vector<std::string> restNames;
};

UniqueFd openFolderPath(const std::filesystem::path& folder)
{
    return UniqueFd(retryOnInterrupt(
        [&] { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
}

// The confining folder of a path: the root, or the target of a top-level link to a folder.
std::optional<Start> startOf(const DeviceRoot& root, std::vector<std::string> names)
{
    Start start{openFolderPath(root.hostRoot()), {}, {}};
    if (!start.folder.valid()) {
        return std::nullopt;
    }
    auto first = names.begin();
    struct stat status {};
    if (!names.empty() &&
        ::fstatat(start.folder.get(), names.front().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
        UniqueFd target(retryOnInterrupt([&] {
            return ::openat(start.folder.get(), names.front().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }));
        if (target.valid()) {
            start.folder = std::move(target);
            ++first;
        }
    }
    start.restNames.assign(first, names.end());
    for (const std::string& name : start.restNames) {
        start.rest += start.rest.empty() ? name : "/" + name;
    }
    if (start.rest.empty()) {
        start.rest = ".";
    }
    return start;
}

// Fallback: every folder on the way is opened without following links.
int walkBeneath(const Start& start, int flags, mode_t mode)
{
    UniqueFd folder(::fcntl(start.folder.get(), F_DUPFD_CLOEXEC, 0));
    if (start.restNames.empty()) {
        return retryOnInterrupt([&] { return ::openat(folder.get(), ".", flags, mode); });
    }
    for (std::size_t index = 0; index + 1 < start.restNames.size(); ++index) {
        UniqueFd next(retryOnInterrupt([&] {
            return ::openat(folder.get(), start.restNames[index].c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }));
        if (!next.valid()) {
            return -1;
        }
        folder = std::move(next);
    }
    return retryOnInterrupt([&] {
        return ::openat(folder.get(), start.restNames.back().c_str(), flags | O_NOFOLLOW, mode);
    });
}

int openFrom(const Start& start, int flags, mode_t mode)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(retryOnInterrupt([&] {
        return ::syscall(SYS_openat2, start.folder.get(), start.rest.c_str(), &how, sizeof how);
    }));
    if (fd < 0 && errno == ENOSYS) {
        return walkBeneath(start, flags, mode);
    }
    return fd;
}

// A failure that says the path leads out of the root (or, without openat2, through a link).
bool leadsOut(int error)
{
    return error == EXDEV || error == ELOOP;
}

// As openBeneathRoot, but errno keeps the kernel's reason.
UniqueFd openWithReason(const DeviceRoot& root, std::u16string_view devicePath, int flags, mode_t mode)
{
    auto names = root.hostNames(devicePath);
    std::optional<Start> start;
    if (names) {
        start = startOf(root, std::move(*names));
    }
    if (!start) {
        errno = EXDEV;
        return {};
    }
    return UniqueFd(openFrom(*start, flags | O_CLOEXEC, mode));
}

// The host path of an open file; the lexical one when /proc cannot tell it.
std::filesystem::path pathOfOpenFile(int fd, const std::filesystem::path& lexical)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return error ? lexical : path;
}

}  // namespace

UniqueFd openBeneathRoot(const DeviceRoot& root, std::u16string_view devicePath, int flags, mode_t mode)
{
    UniqueFd fd = openWithReason(root, devicePath, flags, mode);
    if (!fd.valid() && leadsOut(errno)) {
        errno = ENOENT;  // out of the root: as if missing
    }
    return fd;
}

std::optional<ParentFolder> openParentBeneathRoot(const DeviceRoot& root, std::u16string_view devicePath)
{
    auto names = root.hostNames(devicePath);
    if (!names || names->empty()) {
        return std::nullopt;
    }
    std::string name = std::move(names->back());
    names->pop_back();
    const auto start = startOf(root, std::move(*names));
    if (!start) {
        return std::nullopt;
    }
    UniqueFd folder(openFrom(*start, O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (!folder.valid()) {
        return std::nullopt;
    }
    return ParentFolder{std::move(folder), std::move(name)};
}

std::optional<std::filesystem::path> resolvedHostPath(const DeviceRoot& root, std::u16string_view devicePath)
{
    const auto lexical = root.hostPath(devicePath);
    const UniqueFd item = openWithReason(root, devicePath, O_PATH, 0);
    if (item.valid()) {
        return pathOfOpenFile(item.get(), *lexical);
    }
    if (errno != ENOENT) {
        return std::nullopt;
    }
    const auto parent = openParentBeneathRoot(root, devicePath);
    if (!parent) {
        // A folder on the way is missing: nothing there can lead anywhere, and the lexical path
        // names the missing item as well as any.
        return errno == ENOENT ? lexical : std::nullopt;
    }
    struct stat status {};
    if (::fstatat(parent->folder.get(), parent->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::nullopt;  // a dangling link
    }
    return pathOfOpenFile(parent->folder.get(), lexical->parent_path()) / parent->name;
}

}  // namespace lumera::platform::posix
