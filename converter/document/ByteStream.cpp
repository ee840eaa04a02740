/*
 * Serves reads at a tracked position, from a regular file or from bytes the caller holds. Memory
 * is copied out directly; a file goes through a buffer holding one stretch of it, refilled when
 * the position falls outside. Seeking only moves the position, so the buffer stays usable after a
 * seek back into it. File reads use pread, which leaves the descriptor's own offset alone, so
 * `position_` alone says where the next read starts.
 */
#include "converter/document/ByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace flatdoc {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

}  // namespace

std::unique_ptr<ByteStream> ByteStream::open(const char* path, std::string* failure)
{
    auto fail = [failure](const char* reason) -> std::unique_ptr<ByteStream> {
        // The reason is copied into the caller's string, so it does not depend on the text
        // strerror returned staying unchanged.
        if (failure)
            *failure = reason;
        return nullptr;
    };
    // Without O_NONBLOCK, opening a pipe that nobody writes would wait for ever.
    int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return fail(std::strerror(errno));
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return fail("not a regular file");
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<ByteStream>(new ByteStream(descriptor, status.st_size, nullptr));
}

std::unique_ptr<ByteStream> ByteStream::overMemory(std::span<const unsigned char> bytes)
{
    // A non-null `memory_` is what marks a memory stream, and an empty span may hold a null
    // pointer. This byte gives it an address; with a size of 0 it is never read.
    static const unsigned char kNoBytes = 0;
    const unsigned char* memory = bytes.empty() ? &kNoBytes : bytes.data();
    return std::unique_ptr<ByteStream>(
        new ByteStream(-1, static_cast<std::int64_t>(bytes.size()), memory));
}

ByteStream::ByteStream(int descriptor, std::int64_t size, const unsigned char* memory)
    : descriptor_(descriptor), size_(size), memory_(memory)
{
    if (!memory_)
        buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kReadBufferSize);
}

ByteStream::~ByteStream()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::size_t ByteStream::readFromSource(std::int64_t offset, void* destination, std::size_t count)
{
    if (offset < 0)
        return 0;
    if (memory_) {
        if (offset >= size_)
            return 0;
        std::size_t piece = std::min<std::size_t>(count, static_cast<std::size_t>(size_ - offset));
        std::memcpy(destination, memory_ + offset, piece);
        return piece;
    }
    auto* target = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    // pread may give less than asked, so it is repeated until the count is met or the input ends;
    // a call interrupted by a signal is tried again.
    while (done < count) {
        ssize_t got = pread(descriptor_, target + done, count - done,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // the end of the file, or a read error, which ends the input the same way
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool ByteStream::refillAt(std::int64_t offset)
{
    // When nothing is read the length becomes 0, so the buffer covers no offset and its old bytes
    // cannot be served.
    bufferStart_ = offset;
    bufferLength_ = readFromSource(offset, buffer_.get(), kReadBufferSize);
    return bufferLength_ > 0;
}

std::size_t ByteStream::read(void* destination, std::size_t count)
{
    auto* target = static_cast<unsigned char*>(destination);
    if (memory_) {
        std::size_t piece = readFromSource(position_, target, count);
        position_ += static_cast<std::int64_t>(piece);
        return piece;
    }
    std::size_t done = 0;
    while (done < count) {
        std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        // With bytes 0 to 65535 buffered and the position at 65530, a read of 10 takes 6 here,
        // refills at 65536 and takes the other 4 on the next turn.
        if (position_ >= bufferStart_ && position_ < bufferEnd) {
            auto offset = static_cast<std::size_t>(position_ - bufferStart_);
            std::size_t piece = std::min(count - done, bufferLength_ - offset);
            std::memcpy(target + done, buffer_.get() + offset, piece);
            done += piece;
            position_ += static_cast<std::int64_t>(piece);
            continue;
        }
        if (count - done >= kReadBufferSize) {
            // A large read goes straight to its destination.
            std::size_t piece = readFromSource(position_, target + done, count - done);
            done += piece;
            position_ += static_cast<std::int64_t>(piece);
            // readFromSource has already tried for the whole count, so a short piece means the end
            // or an error. The buffer still matches its own offsets.
            break;
        }
        if (!refillAt(position_))
            break;
    }
    return done;
}

std::size_t ByteStream::readAt(std::int64_t offset, void* destination, std::size_t count)
{
    if (!seek(offset))
        return 0;
    return read(destination, count);
}

bool ByteStream::seek(std::int64_t offset)
{
    if (offset < 0)
        return false;
    position_ = offset;
    return true;
}

}  // namespace flatdoc
