/*
 * Turns offsets within the Word stream into file reads, either by adding a base or by looking up
 * the block that holds each offset.
 */
#include "converter/office/wordTextMap.h"

#include <algorithm>


namespace flatdoc::word {

WordTextMap WordTextMap::consecutive(std::int64_t base)
{
    WordTextMap map;
    map.base_ = base;
    return map;
}

WordTextMap WordTextMap::chained(std::vector<std::int64_t> blockOffsets, std::int64_t blockSize)
{
    WordTextMap map;
    map.chained_ = true;
    map.blockOffsets_ = std::move(blockOffsets);
    map.blockSize_ = blockSize;
    return map;
}

std::size_t WordTextMap::read(ByteStream& file, std::int64_t offset, std::uint8_t* destination,
                              std::size_t count) const
{
    if (offset < 0 || count == 0)
        return 0;
    if (!chained_)
        return base_ + offset < 0 ? 0 : file.readAt(base_ + offset, destination, count);

    std::size_t total = 0;
    while (total < count) {
        // With 512-byte blocks, offset 1000 falls in block 1 at byte 488, so this pass reads at
        // most 24 bytes and the next one starts block 2.
        auto index = static_cast<std::size_t>(offset / blockSize_);
        if (index >= blockOffsets_.size() || blockOffsets_[index] < 0)
            break;
        std::int64_t within = offset % blockSize_;
        std::size_t wanted =
            std::min<std::size_t>(count - total, static_cast<std::size_t>(blockSize_ - within));
        std::size_t got = file.readAt(blockOffsets_[index] + within, destination + total, wanted);
        total += got;
        offset += static_cast<std::int64_t>(got);
        // A short read means the file ended inside this block; going on would join bytes that are
        // not adjacent in the stream.
        if (got < wanted)
            break;
    }
    return total;
}

}  // namespace flatdoc::word
