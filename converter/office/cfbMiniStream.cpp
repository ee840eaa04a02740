/*
 * Maps small-block numbers to file offsets and follows small-block chains. loadMiniStream gathers
 * the two tables this takes: the sectors that carry the mini stream, and the small depot with its
 * successor slots. Both are reached through the big-block depot, which therefore has to be loaded
 * first. Afterwards smallBlockOffset works from the first table, and nextSmallBlock and
 * followSmallChain from the second, without touching the file.
 */
#include "converter/office/cfbMiniStream.h"

#include <array>

#include "converter/office/littleEndian.h"

namespace flatdoc::cfb {

namespace {

std::vector<std::int32_t> readSmallDepot(ByteStream& file, const BlockDepot& depot,
                                         std::int32_t smallDepotStart)
{
    auto chain = followChain(depot, smallDepotStart, chainLengthLimit(file.size()));
    std::vector<std::int32_t> sectors =
        chain ? *chain : std::vector<std::int32_t>{smallDepotStart};
    std::vector<std::int32_t> slots;
    std::array<std::uint8_t, kSectorSize> block{};
    for (std::int32_t sector : sectors) {
        std::size_t bytesRead = file.readAt(sectorOffset(sector), block.data(), block.size());
        std::span<const std::uint8_t> bytes(block.data(), bytesRead);
        // A short sector still contributes 128 slots, so that the slots of later sectors keep
        // matching their block numbers.
        for (std::size_t slot = 0; slot < kSlotsPerSector; ++slot)
            slots.push_back((slot + 1) * kSlotSize <= bytesRead
                                ? readInt32(bytes, slot * kSlotSize)
                                : BlockDepot::kMissingEntry);
    }
    return slots;
}

}  // namespace

MiniStream loadMiniStream(ByteStream& file, const BlockDepot& depot, std::int32_t miniStreamStart,
                          std::int32_t smallDepotStart)
{
    MiniStream miniStream;
    miniStream.start = miniStreamStart;
    miniStream.sectors = followChain(depot, miniStreamStart, chainLengthLimit(file.size()));
    miniStream.smallDepot = readSmallDepot(file, depot, smallDepotStart);
    return miniStream;
}

std::int64_t smallBlockOffset(const MiniStream& miniStream, std::int32_t block)
{
    if (block < 0)
        return -1;
    // Eight small blocks share a sector. Block 19 is the fourth block (3 * 64 = 192) of the sector
    // at index 2; if that is sector 5, its offset is 6 * 512 + 192 = 3264.
    std::int64_t within = (block % kSmallBlocksPerSector) * kSmallBlockSize;
    if (miniStream.sectors) {
        auto index = static_cast<std::size_t>(block / kSmallBlocksPerSector);
        if (index >= miniStream.sectors->size())
            return -1;
        return sectorOffset((*miniStream.sectors)[index]) + within;
    }
    if (miniStream.start < 0)
        return -1;
    // With consecutive sectors no split is needed: block 19 lies 19 * 64 = 1216 bytes in, the same
    // place as 2 * 512 + 192.
    return sectorOffset(miniStream.start) + static_cast<std::int64_t>(block) * kSmallBlockSize;
}

std::optional<std::vector<std::int32_t>> followSmallChain(const MiniStream& miniStream,
                                                          std::int32_t start)
{
    std::vector<std::int32_t> chain;
    std::int32_t block = start;
    while (block != kEndOfChain) {
        // A chain without a loop visits a slot at most once, so it cannot hold more blocks than
        // the small depot has slots.
        if (block < 0 || chain.size() >= miniStream.smallDepot.size())
            return std::nullopt;
        chain.push_back(block);
        block = nextSmallBlock(miniStream, block);
    }
    return chain;
}

std::int32_t nextSmallBlock(const MiniStream& miniStream, std::int32_t block)
{
    if (block < 0 || static_cast<std::size_t>(block) >= miniStream.smallDepot.size())
        return BlockDepot::kMissingEntry;
    return miniStream.smallDepot[static_cast<std::size_t>(block)];
}

}  // namespace flatdoc::cfb
