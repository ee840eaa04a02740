/*
 * Turns the depot sectors scattered through a compound file into one table of successors and walks
 * chains through it. loadBlockDepot asks listDepotSectors where the depot lies, then appends those
 * sectors in the listed order, because a slot's position in the table is the number of the sector
 * it describes. followChain then looks up one successor after another. Counts and links come from
 * the file, so the listing is bounded by a limit worked out from the file's size, and the walk by
 * the limit its caller passes.
 */
#include "converter/office/cfbDepot.h"

#include <algorithm>
#include <array>
#include <set>

#include "converter/office/littleEndian.h"

namespace flatdoc::cfb {

std::int32_t BlockDepot::nextBlock(std::int32_t block) const
{
    // A number outside the table gives a negative value, which followChain rejects at its next
    // check.
    if (block < 0 || static_cast<std::size_t>(block) >= entries_.size())
        return kMissingEntry;
    return entries_[static_cast<std::size_t>(block)];
}

void BlockDepot::reserve(std::size_t depotSectors)
{
    entries_.reserve(depotSectors * kSlotsPerSector);
}

void BlockDepot::appendSlots(const std::uint8_t* sector, std::size_t bytesRead)
{
    // Slots keep their place even when a depot sector is short, so that the sectors described by
    // later depot sectors keep their numbers.
    std::size_t first = entries_.size();
    entries_.resize(first + kSlotsPerSector, kMissingEntry);
    std::span<const std::uint8_t> bytes(sector, bytesRead);
    // Only whole slots are decoded: 10 bytes fill slots 0 and 1, and the other 126 stay
    // kMissingEntry.
    for (std::size_t slot = 0; (slot + 1) * kSlotSize <= bytesRead; ++slot)
        entries_[first + slot] = readInt32(bytes, slot * kSlotSize);
}

std::int64_t chainLengthLimit(std::int64_t fileSize)
{
    // The division rounds down, so the added one covers a partial last sector: 1300 bytes give 2 +
    // 1 = 3.
    return fileSize / kSectorSize + 1;
}

std::int64_t depotSectorLimit(std::int64_t fileSize)
{
    // A file of 65536 bytes has a chain limit of 129, and 129 / 128 + 1 allows 2 depot sectors.
    return chainLengthLimit(fileSize) / kSlotsPerSector + 1;
}

std::vector<std::int32_t> listDepotSectors(ByteStream& file, const CompoundFileHeader& header)
{
    std::vector<std::int32_t> sectors;
    // One depot sector describes 128 sectors of the file, so a larger count cannot be genuine.
    std::int64_t wanted = std::min<std::int64_t>(header.depotSectorCount,
                                                 depotSectorLimit(file.size()));
    // The count is signed, and a negative one must not reach the cast to size_t below.
    if (wanted <= 0)
        return sectors;
    sectors.reserve(static_cast<std::size_t>(wanted));
    for (std::int32_t i = 0; i < kHeaderDepotSectorSlots && std::ssize(sectors) < wanted; ++i)
        sectors.push_back(header.depotSectors[static_cast<std::size_t>(i)]);

    // The extension chain ends where it returns to a sector it has already listed.
    std::set<std::int32_t> extensionsRead;
    std::array<std::uint8_t, kSectorSize> block{};
    for (std::int32_t extension = header.extensionStart;
         std::ssize(sectors) < wanted && extension >= 0 && extensionsRead.insert(extension).second;) {
        std::size_t bytesRead = file.readAt(sectorOffset(extension), block.data(), block.size());
        std::span<const std::uint8_t> bytes(block.data(), bytesRead);
        for (std::int32_t slot = 0; slot < kExtensionDepotSlots && std::ssize(sectors) < wanted;
             ++slot) {
            if ((slot + 1) * kSlotSize > static_cast<std::int64_t>(bytesRead))
                return sectors;
            sectors.push_back(readInt32(bytes, static_cast<std::size_t>(slot) * kSlotSize));
        }
        extension = readInt32(bytes, kExtensionDepotSlots * kSlotSize);
    }
    return sectors;
}

BlockDepot loadBlockDepot(ByteStream& file, const CompoundFileHeader& header)
{
    BlockDepot depot;
    std::array<std::uint8_t, kSectorSize> block{};
    std::vector<std::int32_t> sectors = listDepotSectors(file, header);
    depot.reserve(sectors.size());
    for (std::int32_t sector : sectors) {
        std::size_t bytesRead = file.readAt(sectorOffset(sector), block.data(), block.size());
        depot.appendSlots(block.data(), bytesRead);
    }
    return depot;
}

std::optional<std::vector<std::int32_t>> followChain(const BlockDepot& depot, std::int32_t start,
                                                     std::int64_t limit)
{
    std::vector<std::int32_t> chain;
    std::int32_t block = start;
    while (block != kEndOfChain) {
        // A start of kEndOfChain gives an empty chain, not a failure. Other negative values stop
        // the walk, and a chain may hold exactly `limit` blocks before one more counts as a loop.
        if (block < 0 || std::ssize(chain) >= limit)
            return std::nullopt;
        chain.push_back(block);
        block = depot.nextBlock(block);
    }
    return chain;
}

}  // namespace flatdoc::cfb
