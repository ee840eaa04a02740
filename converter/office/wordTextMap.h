#pragma once
// Where each byte of the Word stream lies in the file.

#include <cstdint>
#include <vector>

#include "../core/ByteStream.h"

namespace flatdoc::word {

// Either the stream lies in consecutive bytes from a base offset (a plain Word file, or a stream
// whose chain could not be followed), or in the sectors of its chain, in order.
class WordTextMap {
public:
    static WordTextMap consecutive(std::int64_t base);
    static WordTextMap chained(std::vector<std::int32_t> sectors);

    // Reads up to `count` bytes at stream offset `offset`; fewer past the stream or the file.
    std::size_t read(ByteStream& file, std::int64_t offset, std::uint8_t* destination,
                     std::size_t count) const;
    bool isChained() const { return chained_; }

private:
    bool chained_ = false;
    std::int64_t base_ = 0;
    std::vector<std::int32_t> sectors_;
};

}  // namespace flatdoc::word
