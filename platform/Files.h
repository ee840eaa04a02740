#pragma once
// Files of the device: open with access and sharing modes, read, write, delete, attributes,
// and narrow (ANSI) text files. Paths are device paths; a path without a host counterpart
// fails as a missing file does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::platform {

enum class FileAccess { read, write, readWrite };

// Sharing modes granted to other openers. On Linux they are advisory, except that a running
// program's file can never be opened for writing, as on the device.
enum class FileSharing { none, read, write, readWrite };

enum class FileDisposition {
    openExisting,  // fail when missing
    createAlways,  // create, or empty an existing file
    openAlways,    // open, or create when missing
    createNew,     // fail when it exists
};

struct FileAttributes {
    bool isFolder = false;
    bool isReadOnly = false;
    // Neither a folder nor a regular file: a FIFO, a socket, a device node.
    bool isSpecial = false;
    std::uint64_t size = 0;
    // Time of the last change of the content, in nanoseconds of the host's clock.
    std::int64_t modifiedNs = 0;
};

// An open file; closed when destroyed.
class File {
public:
    virtual ~File() = default;
    // Bytes read (0 at the end), or nothing on failure.
    virtual std::optional<std::size_t> read(std::span<std::byte> buffer) = 0;
    // True when every byte was written.
    virtual bool write(std::span<const std::byte> bytes) = 0;
};

// A file opened in text mode with a narrow path, like the C library's streams.
class TextFile {
public:
    virtual ~TextFile() = default;
    // Up to capacity - 1 bytes, ending after the first line break when one comes first
    // ("\r\n" is read as "\n"); nothing at the end of the file.
    virtual std::optional<std::string> readLine(std::size_t capacity) = 0;
    virtual bool write(std::string_view bytes) = 0;
    virtual bool flush() = 0;
};

enum class TextFileMode {
    read,   // "r": fails when missing
    write,  // "w": creates or empties
};

// Role interface of the device's file services.
class Files {
public:
    virtual ~Files() = default;
    virtual std::unique_ptr<File> openFile(std::u16string_view devicePath, FileAccess access,
                                           FileSharing sharing, FileDisposition disposition) = 0;
    // Nothing when the path does not exist (or has no host counterpart).
    virtual std::optional<FileAttributes> attributes(std::u16string_view devicePath) = 0;
    bool exists(std::u16string_view devicePath) { return attributes(devicePath).has_value(); }
    virtual bool deleteFile(std::u16string_view devicePath) = 0;
    // Gives the item at from the name to, replacing whatever file is there (in one step, so a
    // reader sees the old file or the new one, never a mix). Both lie on the device; false when
    // either has no host counterpart or the host refuses.
    virtual bool moveFile(std::u16string_view from, std::u16string_view to) = 0;
    // The names of the items in a folder ("." and ".." left out), as device names; empty when
    // the folder cannot be read.
    virtual std::vector<std::u16string> folderNames(std::u16string_view deviceFolder) = 0;
    // ansiPath is a device path in the device's ANSI code page.
    virtual std::unique_ptr<TextFile> openTextFile(std::string_view ansiPath, TextFileMode mode) = 0;
};

class DeviceRoot;

// The host implementation over a device root; the root must outlive it.
std::unique_ptr<Files> createHostFiles(const DeviceRoot& root);

// The running-copy test: the executable can be opened for reading (ANSI path, text mode) but
// not for writing (open-existing, write access, sharing read and write), because it runs.
bool isRunningCopy(Files& files, std::string_view ansiExecutablePath);

}  // namespace lumera::platform
