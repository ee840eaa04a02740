// Device files on the host file system below the device root.
#include "Files.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeviceRoot.h"
#include "TextConversion.h"
#include "posixSupport.h"

namespace lumera::platform {
namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

class HostFile final : public File {
public:
    explicit HostFile(UniqueFd fd) : fd_(std::move(fd)) {}

    std::optional<std::size_t> read(std::span<std::byte> buffer) override
    {
        const ssize_t count =
            retryOnInterrupt([&] { return ::read(fd_.get(), buffer.data(), buffer.size()); });
        if (count < 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(count);
    }

    bool write(std::span<const std::byte> bytes) override
    {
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
};

class HostTextFile final : public TextFile {
public:
    explicit HostTextFile(std::FILE* stream) : stream_(stream) {}
    ~HostTextFile() override { std::fclose(stream_); }
    HostTextFile(const HostTextFile&) = delete;
    HostTextFile& operator=(const HostTextFile&) = delete;

    std::optional<std::string> readLine(std::size_t capacity) override
    {
        std::string line;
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
        return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
    }

    bool flush() override { return std::fflush(stream_) == 0; }

private:
    std::FILE* stream_;
};

int accessFlags(FileAccess access)
{
    switch (access) {
    case FileAccess::read:
        return O_RDONLY;
    case FileAccess::write:
        return O_WRONLY;
    case FileAccess::readWrite:
        break;
    }
    return O_RDWR;
}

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

// Opens a host file. Folders are refused, and so is writing to the running program's own file:
// the kernel refuses the other running programs (ETXTBSY). The file is emptied only after
// those checks, so a refused open never truncates anything.
UniqueFd openHostFile(const std::filesystem::path& host, FileAccess access,
                      FileDisposition disposition)
{
    const int flags = accessFlags(access) | dispositionFlags(disposition) | O_CLOEXEC;
    UniqueFd fd(retryOnInterrupt([&] { return ::open(host.c_str(), flags, kNewFileMode); }));
    if (!fd.valid()) {
        return {};
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return {};
    }
    if (access != FileAccess::read) {
        if (posix::isOwnExecutable(fd.get())) {
            errno = ETXTBSY;
            return {};
        }
        if (disposition == FileDisposition::createAlways && ::ftruncate(fd.get(), 0) != 0) {
            return {};
        }
    }
    return fd;
}

class HostFiles final : public Files {
public:
    explicit HostFiles(const DeviceRoot& root) : root_(root) {}

    std::unique_ptr<File> openFile(std::u16string_view devicePath, FileAccess access,
                                   FileSharing, FileDisposition disposition) override
    {
        const auto host = root_.hostPath(devicePath);
        if (!host) {
            return nullptr;
        }
        UniqueFd fd = openHostFile(*host, access, disposition);
        if (!fd.valid()) {
            return nullptr;
        }
        return std::make_unique<HostFile>(std::move(fd));
    }

    std::optional<FileAttributes> attributes(std::u16string_view devicePath) override
    {
        const auto host = root_.hostPath(devicePath);
        struct stat status {};
        if (!host || ::stat(host->c_str(), &status) != 0) {
            return std::nullopt;
        }
        FileAttributes attributes;
        attributes.isFolder = S_ISDIR(status.st_mode);
        attributes.isReadOnly = (status.st_mode & S_IWUSR) == 0;
        attributes.size = static_cast<std::uint64_t>(status.st_size);
        return attributes;
    }

    bool deleteFile(std::u16string_view devicePath) override
    {
        const auto host = root_.hostPath(devicePath);
        return host && ::unlink(host->c_str()) == 0;
    }

    std::unique_ptr<TextFile> openTextFile(std::string_view ansiPath, TextFileMode mode) override
    {
        const auto host = root_.hostPath(ansiToWide(ansiPath));
        if (!host) {
            return nullptr;
        }
        const bool writing = mode == TextFileMode::write;
        UniqueFd fd = openHostFile(*host, writing ? FileAccess::write : FileAccess::read,
                                   writing ? FileDisposition::createAlways
                                           : FileDisposition::openExisting);
        if (!fd.valid()) {
            return nullptr;
        }
        std::FILE* stream = ::fdopen(fd.get(), writing ? "w" : "r");
        if (stream == nullptr) {
            return nullptr;
        }
        fd.release();
        return std::make_unique<HostTextFile>(stream);
    }

private:
    const DeviceRoot& root_;
};

}  // namespace

std::unique_ptr<Files> createHostFiles(const DeviceRoot& root)
{
    return std::make_unique<HostFiles>(root);
}

bool isRunningCopy(Files& files, std::string_view ansiExecutablePath)
{
    if (!files.openTextFile(ansiExecutablePath, TextFileMode::read)) {
        return false;
    }
    return files.openFile(ansiToWide(ansiExecutablePath), FileAccess::write,
                          FileSharing::readWrite, FileDisposition::openExisting) == nullptr;
}

}  // namespace lumera::platform
