/*
 * Gives a caller random access to a stretch of input that grows at its end on demand and is cut at
 * its front when bytes are done with. Looking at an offset pulls bytes from the source until that
 * offset is held or the input has ended.
 */
#include "converter/document/byteWindow.h"

#include <algorithm>
#include <cstring>

namespace flatdoc {

InputBytes::InputBytes(ByteStream& input, std::int64_t offset)
    : input_(input), left_(std::max<std::int64_t>(input.size() - offset, 0))
{
    input_.seek(offset);
}

std::size_t InputBytes::read(char* destination, std::size_t count)
{
    // A file that grows while it is read ends where it ended when it was opened.
    if (static_cast<std::int64_t>(count) > left_)
        count = static_cast<std::size_t>(left_);
    std::size_t got = count > 0 ? input_.read(destination, count) : 0;
    left_ -= static_cast<std::int64_t>(got);
    return got;
}

ByteWindow::ByteWindow(ByteSource& source, std::size_t capacity, Nul nul)
    : source_(source),
      buffer_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 1))),
      capacity_(std::max<std::size_t>(capacity, 1)),
      endsAtNul_(nul == Nul::endsInput)
{
}

// `offset` must not exceed the held length, or the subtraction wraps. Afterwards the byte once at
// `offset` is at 0, so offsets kept by the caller must be lowered to match.
void ByteWindow::dropBefore(std::size_t offset)
{
    std::memmove(buffer_.get(), buffer_.get() + offset, length_ - offset);
    length_ -= offset;
}

bool ByteWindow::readUpTo(std::size_t offset)
{
    while (!ended_ && offset >= length_) {
        if (length_ == capacity_) {
            // readMore gives 0 on a full buffer, so without growth this loop would not end. A
            // capacity of 8 and an offset of 20 give 21, enough in one step.
            std::size_t capacity = std::max(capacity_ * 2, offset + 1);
            auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(buffer.get(), buffer_.get(), length_);
            buffer_ = std::move(buffer);
            capacity_ = capacity;
        }
        readMore();
    }
    return offset < length_;
}

std::size_t ByteWindow::readMore()
{
    if (ended_ || length_ == capacity_)
        return 0;
    char* fresh = buffer_.get() + length_;
    std::size_t count = source_.read(fresh, capacity_ - length_);
    if (const void* nul = endsAtNul_ ? std::memchr(fresh, '\0', count) : nullptr) {
        // The NUL and the bytes after it are left out of the held length, though the source has
        // already handed them over.
        count = static_cast<std::size_t>(static_cast<const char*>(nul) - fresh);
        ended_ = true;
    }
    if (count == 0)
        ended_ = true;
    length_ += count;
    return count;
}

}  // namespace flatdoc
