#include "wordTextMap.h"

#include <algorithm>

#include "cfbConstants.h"

namespace flatdoc::word {

WordTextMap WordTextMap::consecutive(std::int64_t base)
{
    WordTextMap map;
    map.base_ = base;
    return map;
}

WordTextMap WordTextMap::chained(std::vector<std::int32_t> sectors)
{
    WordTextMap map;
    map.chained_ = true;
    map.sectors_ = std::move(sectors);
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
        auto index = static_cast<std::size_t>(offset / cfb::kSectorSize);
        if (index >= sectors_.size())
            break;
        std::int64_t within = offset % cfb::kSectorSize;
        std::size_t wanted = std::min<std::size_t>(count - total,
                                                   static_cast<std::size_t>(cfb::kSectorSize - within));
        std::size_t got = file.readAt(cfb::sectorOffset(sectors_[index]) + within,
                                      destination + total, wanted);
        total += got;
        offset += static_cast<std::int64_t>(got);
        if (got < wanted)
            break;
    }
    return total;
}

}  // namespace flatdoc::word
