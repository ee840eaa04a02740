#pragma once
// The mini stream (small streams in 64-byte blocks) and its small-block depot.

#include <cstdint>
#include <optional>
#include <vector>

#include "converter/document/ByteStream.h"
#include "converter/office/cfbDepot.h"

namespace flatdoc::cfb {

struct MiniStream {
    std::int32_t start = kEndOfChain;  // first sector, from the root entry
    // The mini stream's sectors in order; empty when its chain could not be followed, in which
    // case the sectors are taken to be consecutive from `start`.
    std::optional<std::vector<std::int32_t>> sectors;
    std::vector<std::int32_t> smallDepot;  // one slot per small block
};

// Follows the mini stream's chain and reads the small-block depot along its own chain (only its
// first sector when that chain cannot be followed).
MiniStream loadMiniStream(ByteStream& file, const BlockDepot& depot, std::int32_t miniStreamStart,
                          std::int32_t smallDepotStart);

// File offset of small block `block`, or -1 when it lies outside the mini stream.
std::int64_t smallBlockOffset(const MiniStream& miniStream, std::int32_t block);

// The small blocks of the chain that begins at `start`, in order; nothing when the chain leads to
// a slot that is not a block number, or loops.
std::optional<std::vector<std::int32_t>> followSmallChain(const MiniStream& miniStream,
                                                          std::int32_t start);

// The small-depot slot of `block`, or BlockDepot::kMissingEntry when there is none.
std::int32_t nextSmallBlock(const MiniStream& miniStream, std::int32_t block);

}  // namespace flatdoc::cfb
