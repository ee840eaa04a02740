#pragma once
// Where each byte of the Word stream lies in the file.

#include <cstdint>
#include <vector>

#include "converter/document/ByteStream.h"

namespace flatdoc::word {

// Either the stream lies in consecutive bytes from a base offset (a plain Word file, or a stream
// whose chain could not be followed), or in the blocks of its chain, in order: sectors, or the
// small blocks of a stream kept in the mini stream.
class WordTextMap {
public:
    static WordTextMap consecutive(std::int64_t base);
    // `blockOffsets` are the file offsets of the stream's blocks of `blockSize` bytes.
    static WordTextMap chained(std::vector<std::int64_t> blockOffsets, std::int64_t blockSize);

    // Reads up to `count` bytes at stream offset `offset`; fewer past the stream or the file.
    std::size_t read(ByteStream& file, std::int64_t offset, std::uint8_t* destination,
                     std::size_t count) const;
    bool isChained() const { return chained_; }

private:
    bool chained_ = false;
    std::int64_t base_ = 0;
    std::vector<std::int64_t> blockOffsets_;
    std::int64_t blockSize_ = 1;
};

}  // namespace flatdoc::word
