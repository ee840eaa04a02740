#pragma once
// An input opened for binary reading: the one way the readers reach their document.
//
// The stream reads a regular file through its descriptor, or bytes held in memory (the fuzz
// targets), with the same calls. It keeps its own read buffer and position, so that the readers'
// small reads and their seeks back within what was just read cost no system call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace flatdoc {

class ByteStream {
public:
    // Opens `path` for binary reading. Only a regular file is an input: a folder, a pipe or a
    // device never ends or never reads, and is refused like a file that cannot be opened. Null
    // on failure, with the reason in `failure` when given.
    static std::unique_ptr<ByteStream> open(const char* path, std::string* failure = nullptr);
    // Reads `bytes`, which the caller keeps alive as long as the stream.
    static std::unique_ptr<ByteStream> overMemory(std::span<const unsigned char> bytes);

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
    // Size of the input in bytes, learned when it was opened.
    std::int64_t size() const { return size_; }
    // The bytes, when the stream reads memory (all `size()` of them); null for a file.
    const unsigned char* memoryBytes() const { return memory_; }

private:
    ByteStream(int descriptor, std::int64_t size, const unsigned char* memory);
    // Reads from the file or memory at `offset`; returns how many bytes were read.
    std::size_t readFromSource(std::int64_t offset, void* destination, std::size_t count);
    bool refillAt(std::int64_t offset);

    int descriptor_;                 // -1 for bytes in memory
    std::int64_t size_;
    const unsigned char* memory_;    // the bytes, when the stream reads memory
    std::unique_ptr<unsigned char[]> buffer_;
    std::int64_t bufferStart_ = 0;   // offset of buffer_[0]
    std::size_t bufferLength_ = 0;   // valid bytes in buffer_
    std::int64_t position_ = 0;      // the reading position
};

}  // namespace flatdoc
