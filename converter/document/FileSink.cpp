/*
 * Gathers small writes in a buffer and passes them to a descriptor in order; the first error is
 * kept and stops all later writing. Destruction does not flush, so the caller must call flush
 * after the last write.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "converter/document/TextSink.h"

namespace flatdoc {

namespace {

constexpr std::size_t kSinkBufferSize = 64 * 1024;

}  // namespace

FileSink::FileSink(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(kSinkBufferSize))
{
}

bool FileSink::writeAll(const char* bytes, std::size_t count)
{
    while (count > 0 && error_ == 0) {
        ssize_t written = ::write(descriptor_, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so a non-zero code is supplied here to mark
            // the sink as failed.
            error_ = written < 0 ? errno : ENOSPC;
            break;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

bool FileSink::write(std::string_view bytes)
{
    if (error_ != 0)
        return false;
    // With 65000 bytes held, a piece of 1000 does not fit: the buffer is flushed first, then the
    // piece is copied to its start.
    if (length_ + bytes.size() > kSinkBufferSize) {
        if (!flush())
            return false;
        // A piece larger than the buffer goes straight to the file.
        if (bytes.size() >= kSinkBufferSize)
            return writeAll(bytes.data(), bytes.size());
    }
    std::memcpy(buffer_.get() + length_, bytes.data(), bytes.size());
    length_ += bytes.size();
    return true;
}

bool FileSink::flush()
{
    if (error_ != 0)
        return false;
    std::size_t count = length_;
    length_ = 0;
    return writeAll(buffer_.get(), count);
}

}  // namespace flatdoc
