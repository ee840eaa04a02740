#pragma once
// The page as the scan reads it: a window over a stream of bytes, held in one reused buffer.
//
// The scan addresses bytes by their offset in the window. Asking for a byte past the bytes held
// reads on, and grows the buffer only when the bytes asked for no longer fit: the scan's patterns
// are bounded, so that happens only where the page itself has no bound (a run of blanks, a run of
// digits). Between two steps the scan drops what lies behind it, so that the window slides.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "../document/ByteStream.h"

namespace flatdoc::html {

// Where the page's bytes come from, in order.
class PageSource {
public:
    virtual ~PageSource() = default;
    // Reads up to `count` bytes; 0 once the source is used up.
    virtual std::size_t read(char* destination, std::size_t count) = 0;
};

// The bytes of an input from an offset (past a byte-order mark) to the size it had when opened.
class InputBytes : public PageSource {
public:
    InputBytes(ByteStream& input, std::int64_t offset);
    std::size_t read(char* destination, std::size_t count) override;

private:
    ByteStream& input_;
    std::int64_t left_;
};

// How many bytes of the page the window holds before it needs to grow.
inline constexpr std::size_t kPageWindowSize = 128 * 1024;

class PageWindow {
public:
    // The page ends where the source does or at its first NUL byte.
    PageWindow(PageSource& source, std::size_t capacity = kPageWindowSize);

    // True when the page has a byte at `offset`; reads on as needed.
    bool has(std::size_t offset) { return offset < length_ || readUpTo(offset); }
    const char* bytes() const { return buffer_.get(); }
    // The bytes held, from offset 0.
    std::size_t length() const { return length_; }
    // True once the page's last byte has been read into the window.
    bool atEnd() const { return ended_; }
    // How many bytes the buffer holds at most now.
    std::size_t capacity() const { return capacity_; }
    // Drops the bytes before `offset`: the byte there moves to offset 0.
    void dropBefore(std::size_t offset);

private:
    bool readUpTo(std::size_t offset);

    PageSource& source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool ended_ = false;
};

}  // namespace flatdoc::html
