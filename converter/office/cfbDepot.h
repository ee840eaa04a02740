#pragma once
// The block depot (the file allocation table) and chain walks over it.

#include <cstdint>
#include <optional>
#include <vector>

#include "converter/document/ByteStream.h"
#include "converter/office/cfbHeader.h"

namespace flatdoc::cfb {

// The slot value of every sector, indexed by sector number across all depot sectors in order.
class BlockDepot {
public:
    // A slot that no depot sector supplied (the depot sector lay past the end of the file).
    static constexpr std::int32_t kMissingEntry = INT32_MIN;

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // The slot describing `block`, or kMissingEntry when the depot holds none.
    std::int32_t nextBlock(std::int32_t block) const;
    void reserve(std::size_t depotSectors);
    void appendSlots(const std::uint8_t* sector, std::size_t bytesRead);

private:
    std::vector<std::int32_t> entries_;
};

// The most sectors any chain of a file of `fileSize` bytes can hold; every walk over links read
// from the file stops there, so a chain that loops back on itself ends.
std::int64_t chainLengthLimit(std::int64_t fileSize);

// The most depot sectors a file of `fileSize` bytes can need: one for every 128 of its sectors.
std::int64_t depotSectorLimit(std::int64_t fileSize);

// Lists the depot sectors: the header's first 109, then those of the extension sectors, whose
// chain is followed as long as the count asks for more.
std::vector<std::int32_t> listDepotSectors(ByteStream& file, const CompoundFileHeader& header);

// Reads every depot sector; a count of 0 or less gives an empty depot.
BlockDepot loadBlockDepot(ByteStream& file, const CompoundFileHeader& header);

// The sectors of the chain that begins at `start`, in order; nothing when the chain leads to a
// slot that is not a sector number, or is longer than `limit` (it loops).
std::optional<std::vector<std::int32_t>> followChain(const BlockDepot& depot, std::int32_t start,
                                                     std::int64_t limit);

}  // namespace flatdoc::cfb
