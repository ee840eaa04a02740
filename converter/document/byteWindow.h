#pragma once
// A reader's buffered view of its input: a window over a source of bytes, held in one reused
// buffer, for the readers that take their input in order (RTF, HTML).
//
// The reader addresses bytes by their offset in the window. Asking for a byte past the bytes held
// reads on, and grows the buffer only when the bytes asked for no longer fit: a reader whose
// look-ahead is bounded keeps it near its first size. Between two steps the reader drops what
// lies behind it, so that the window slides.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "converter/document/ByteStream.h"

namespace flatdoc {

// Where the window's bytes come from, in order.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `count` bytes; 0 once the source is used up.
    virtual std::size_t read(char* destination, std::size_t count) = 0;
};

// The bytes of an input from an offset to the size it had when opened.
class InputBytes : public ByteSource {
public:
    InputBytes(ByteStream& input, std::int64_t offset);
    std::size_t read(char* destination, std::size_t count) override;

private:
    ByteStream& input_;
    std::int64_t left_;
};

class ByteWindow {
public:
    // Whether a NUL byte ends the input (a page of text does; a document with binary parts not).
    enum class Nul { endsInput, isAByte };

    ByteWindow(ByteSource& source, std::size_t capacity, Nul nul = Nul::endsInput);

    // True when the input has a byte at `offset`; reads on as needed.
    bool has(std::size_t offset) { return offset < length_ || readUpTo(offset); }
    const char* bytes() const { return buffer_.get(); }
    // The bytes held, from offset 0.
    std::size_t length() const { return length_; }
    // True once the input's last byte has been read into the window.
    bool atEnd() const { return ended_; }
    // How many bytes the buffer holds at most now.
    std::size_t capacity() const { return capacity_; }
    // Drops the bytes before `offset`: the byte there moves to offset 0.
    void dropBefore(std::size_t offset);
    // Reads once from the source into the room left, without growing: the bytes read (0 when
    // the window is full or the input has ended). For a reader that takes its input a piece
    // of the source at a time.
    std::size_t readMore();

private:
    bool readUpTo(std::size_t offset);

    ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool ended_ = false;
    bool endsAtNul_;
};

}  // namespace flatdoc
