#pragma once
// A file opened for binary reading: the one way the readers reach their input.
//
// The stream keeps its own read buffer and position, so that the readers' small reads and their
// seeks back within what was just read cost no system call.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace flatdoc {

class ByteStream {
public:
    // Opens `path` for binary reading; null when it cannot be opened.
    static std::unique_ptr<ByteStream> open(const char* path);

    ~ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Reads up to `count` bytes; returns how many were read (0 at the end or on an error).
    std::size_t read(void* destination, std::size_t count);
    // Reads up to `count` bytes at `offset`; the stream position ends after them.
    std::size_t readAt(std::int64_t offset, void* destination, std::size_t count);
    // Moves the reading position; false for a negative offset. Past the end, reads give 0.
    bool seek(std::int64_t offset);
    std::int64_t tell() const { return position_; }
    // Size of the file in bytes, learned when it was opened.
    std::int64_t size() const { return size_; }

private:
    ByteStream(std::FILE* file, std::int64_t size);
    // Reads from the file at `offset`; returns how many bytes were read.
    std::size_t readFromFile(std::int64_t offset, void* destination, std::size_t count);
    bool refillAt(std::int64_t offset);

    std::FILE* file_;
    std::int64_t size_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::int64_t bufferStart_ = 0;   // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;   // valid bytes in buffer_
    std::int64_t position_ = 0;      // the reading position
    std::int64_t filePosition_ = 0;  // where the underlying file stands
};

}  // namespace flatdoc
