#pragma once
// A file opened for binary reading: the one way the readers reach their input.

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
    bool seek(std::int64_t offset);
    std::int64_t tell() const;
    // Size of the file in bytes, learned when it was opened.
    std::int64_t size() const { return size_; }

private:
    ByteStream(std::FILE* file, std::int64_t size);
    std::FILE* file_;
    std::int64_t size_;
    std::unique_ptr<char[]> buffer_;  // the stream's read buffer; outlives the FILE's use of it
};

}  // namespace flatdoc
