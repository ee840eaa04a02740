// Device files on the host file system below the device root.
#include "platform/Files.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DeviceRoot.h"
#include "platform/TextConversion.h"
#include "platform/posix/beneathRoot.h"
#include "platform/posix/posixSupport.h"

namespace lumera::platform {
namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

class HostFile final : public File {
public:
    HostFile(UniqueFd fd, FileAccess access) : fd_(std::move(fd)), access_(access) {}

    std::optional<std::size_t> read(std::span<std::byte> buffer) override
    {
        // The access is checked here and in write() because the descriptor alone does not enforce
        // it: a file opened for reading with createAlways has a writable one.
        if (access_ == FileAccess::write) {
            return std::nullopt;
        }
        const ssize_t count =
            retryOnInterrupt([&] { return ::read(fd_.get(), buffer.data(), buffer.size()); });
        if (count < 0) {
            return std::nullopt;
        }
        // Zero means the end of the file, or an empty buffer; only a failure gives no value.
        return static_cast<std::size_t>(count);
    }

    // The kernel may take fewer bytes than offered, so the rest is offered again. When this
    // returns false, part of the bytes may already be in the file.
    bool write(std::span<const std::byte> bytes) override
    {
        if (access_ == FileAccess::read) {
            return false;
        }
        while (!bytes.empty()) {
            const ssize_t count =
                retryOnInterrupt([&] { return ::write(fd_.get(), bytes.data(), bytes.size()); });
            if (count <= 0) {
                return false;
            }
            bytes = bytes.subspan(static_cast<std::size_t>(count));
        }
        return true;
    }

private:
    UniqueFd fd_;
    FileAccess access_;  // the descriptor may allow more (see openHostFile)
};

// Owns the stream and closes it once, which is why copying is ruled out.
class HostTextFile final : public TextFile {
public:
    explicit HostTextFile(std::FILE* stream) : stream_(stream) {}
    ~HostTextFile() override { std::fclose(stream_); }
    HostTextFile(const HostTextFile&) = delete;
    HostTextFile& operator=(const HostTextFile&) = delete;

    // Reads like fgets: capacity counts a terminating zero, so 5 gives at most 4 bytes, and a
    // longer line continues in the next call. The newline is kept, and "\r\n" arrives as a single
    // '\n' that takes one byte of the capacity. No value means the end, an error or a capacity
    // below 2.
    std::optional<std::string> readLine(std::size_t capacity) override
    {
        std::string line;
        // Testing capacity first keeps 0 - 1 from wrapping to a huge limit.
        while (capacity > 1 && line.size() < capacity - 1) {
            int c = std::getc(stream_);
            if (c == EOF) {
                break;
            }
            if (c == '\r') {
                const int next = std::getc(stream_);
                if (next == '\n') {
                    c = '\n';
                } else if (next != EOF) {
                    // A lone '\r' is kept as data, and the byte read after it goes back for the
                    // next round.
                    std::ungetc(next, stream_);
                }
            }
            line.push_back(static_cast<char>(c));
            if (c == '\n') {
                break;
            }
        }
        if (line.empty()) {
            return std::nullopt;
        }
        return line;
    }

    bool write(std::string_view bytes) override
    {
        // Success may only mean that the bytes are in the stream's buffer. The destructor drops
        // the result of fclose, so a caller who must know calls flush().
        return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
    }

    bool flush() override { return std::fflush(stream_) == 0; }

private:
    std::FILE* stream_;
};

int accessFlags(FileAccess access, FileDisposition disposition)
{
    // Emptying a file needs a descriptor that may write, whatever access the caller asked for.
    if (access == FileAccess::read && disposition != FileDisposition::createAlways) {
        return O_RDONLY;
    }
    return access == FileAccess::write ? O_WRONLY : O_RDWR;
}

// O_TRUNC is deliberately absent for createAlways: openHostFile empties the file itself, after its
// checks.
int dispositionFlags(FileDisposition disposition)
{
    switch (disposition) {
    case FileDisposition::openExisting:
        return 0;
    case FileDisposition::createAlways:
    case FileDisposition::openAlways:
        return O_CREAT;
    case FileDisposition::createNew:
        break;
    }
    return O_CREAT | O_EXCL;
}

// Opens a device file beneath the root. Only regular files open: a folder, a FIFO or a device
// node is refused, and it is opened without blocking so that a FIFO without a writer cannot
// freeze the caller. Writing to the running program's own file is refused too: the kernel
// refuses the other running programs (ETXTBSY). The file is emptied only after those checks,
// so a refused open never truncates anything.
UniqueFd openHostFile(const DeviceRoot& root, std::u16string_view devicePath, FileAccess access,
                      FileDisposition disposition)
{
    const int flags = accessFlags(access, disposition) | dispositionFlags(disposition) | O_NONBLOCK;
    UniqueFd fd = posix::openBeneathRoot(root, devicePath, flags, kNewFileMode);
    if (!fd.valid()) {
        return {};
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    // Non-blocking mode was only for the open. F_SETFL replaces the status flags as a whole, so
    // the current ones are read first and only this bit is cleared.
    if (::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        return {};
    }
    // Looks at the flags rather than at access, so that reading with createAlways, which opens
    // with O_RDWR, passes the same checks and is emptied too.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        if (posix::isOwnExecutable(fd.get())) {
            // Gives the caller the same error that the kernel reports for other running programs.
            errno = ETXTBSY;
            return {};
        }
        if (disposition == FileDisposition::createAlways && ::ftruncate(fd.get(), 0) != 0) {
            return {};
        }
    }
    return fd;
}

// Keeps only a reference to the root, so the root must outlive this object. Failures come back as
// null, false or an empty result.
class HostFiles final : public Files {
public:
    explicit HostFiles(const DeviceRoot& root) : root_(root) {}

    // The sharing mode is unnamed because it has no effect here.
    std::unique_ptr<File> openFile(std::u16string_view devicePath, FileAccess access,
                                   FileSharing, FileDisposition disposition) override
    {
        UniqueFd fd = openHostFile(root_, devicePath, access, disposition);
        if (!fd.valid()) {
            return nullptr;
        }
        return std::make_unique<HostFile>(std::move(fd), access);
    }

    std::optional<FileAttributes> attributes(std::u16string_view devicePath) override
    {
        // O_PATH gives a descriptor that is good for fstat but does not open the file's contents,
        // so no read permission on the file is needed and a FIFO cannot block.
        const UniqueFd fd = posix::openBeneathRoot(root_, devicePath, O_PATH);
        struct stat status {};
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
            return std::nullopt;
        }
        FileAttributes attributes;
        attributes.isFolder = S_ISDIR(status.st_mode);
        // Reflects the owner's write bit alone, not whether this process may write.
        attributes.isReadOnly = (status.st_mode & S_IWUSR) == 0;
        attributes.isSpecial = !attributes.isFolder && !S_ISREG(status.st_mode);
        attributes.size = static_cast<std::uint64_t>(status.st_size);
        // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2'000'000'005. The
        // cast comes first so that the product is computed in 64 bits.
        attributes.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                status.st_mtim.tv_nsec;
        return attributes;
    }

    bool deleteFile(std::u16string_view devicePath) override
    {
        // The item must resolve beneath the root and not be a folder; the name itself is removed.
        const UniqueFd item = posix::openBeneathRoot(root_, devicePath, O_PATH);
        struct stat status {};
        if (!item.valid() || ::fstat(item.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
            return false;
        }
        const auto parent = posix::openParentBeneathRoot(root_, devicePath);
        // unlinkat works on the name in its folder, so a link goes and its target stays. Flag 0
        // also refuses a folder, should the name have come to mean one since the check.
        return parent && ::unlinkat(parent->folder.get(), parent->name.c_str(), 0) == 0;
    }

    // rename replaces an existing target file in one step. It fails between file systems, for
    // example from the root to a card on another medium, and nothing is copied instead.
    bool moveFile(std::u16string_view from, std::u16string_view to) override
    {
        const auto source = posix::openParentBeneathRoot(root_, from);
        const auto target = posix::openParentBeneathRoot(root_, to);
        return source && target &&
               ::renameat(source->folder.get(), source->name.c_str(), target->folder.get(),
                          target->name.c_str()) == 0;
    }

    // An unreadable folder and an empty one both give an empty list. The names are in device form
    // and in no particular order.
    std::vector<std::u16string> folderNames(std::u16string_view deviceFolder) override
    {
        std::vector<std::u16string> names;
        UniqueFd fd = posix::openBeneathRoot(root_, deviceFolder, O_RDONLY | O_DIRECTORY);
        if (!fd.valid()) {
            return names;
        }
        DIR* folder = ::fdopendir(fd.get());
        if (folder == nullptr) {
            return names;
        }
        // From here the DIR owns the descriptor, and closedir closes it. Releasing earlier would
        // leak it when fdopendir fails; not releasing would close it twice.
        fd.release();
        while (const dirent* entry = ::readdir(folder)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(deviceNameOf(name));
            }
        }
        ::closedir(folder);
        return names;
    }

    std::unique_ptr<TextFile> openTextFile(std::string_view ansiPath, TextFileMode mode) override
    {
        const bool writing = mode == TextFileMode::write;
        UniqueFd fd = openHostFile(root_, ansiPathToWide(ansiPath), writing ? FileAccess::write : FileAccess::read,
                                   writing ? FileDisposition::createAlways
                                           : FileDisposition::openExisting);
        if (!fd.valid()) {
            return nullptr;
        }
        // fdopen with "w" does not empty the file; createAlways has already done so in
        // openHostFile.
        std::FILE* stream = ::fdopen(fd.get(), writing ? "w" : "r");
        if (stream == nullptr) {
            return nullptr;
        }
        // The stream closes the descriptor from now on, so fd must let go of it, but only once
        // fdopen has succeeded.
        fd.release();
        return std::make_unique<HostTextFile>(stream);
    }

private:
    const DeviceRoot& root_;
};

}  // namespace

// The result refers to root and must not be used after root is gone.
std::unique_ptr<Files> createHostFiles(const DeviceRoot& root)
{
    return std::make_unique<HostFiles>(root);
}

// Learns whether the program runs by trying to open its file for writing, which is refused for a
// running one. The read first rules out a missing file, which would be refused as well. Any other
// refusal, such as missing write permission, also gives true.
bool isRunningCopy(Files& files, std::string_view ansiExecutablePath)
{
    if (!files.openTextFile(ansiExecutablePath, TextFileMode::read)) {
        return false;
    }
    // openExisting matters: if the file does open, it is closed again with its contents untouched.
    return files.openFile(ansiPathToWide(ansiExecutablePath), FileAccess::write,
                          FileSharing::readWrite, FileDisposition::openExisting) == nullptr;
}

}  // namespace lumera::platform
