#pragma once
// Named values of the Compound File Binary format, as far as the readers use them.

#include <array>
#include <cstddef>
#include <cstdint>

namespace flatdoc::cfb {

// Fixed geometry: the header's size fields are not read.
inline constexpr std::int64_t kSectorSize = 512;
inline constexpr std::int64_t kSmallBlockSize = 64;
inline constexpr std::int64_t kSmallBlocksPerSector = kSectorSize / kSmallBlockSize;
inline constexpr std::int64_t kSlotSize = 4;
inline constexpr std::int64_t kSlotsPerSector = kSectorSize / kSlotSize;  // 128
// Streams below this size live in small blocks inside the mini stream.
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;

inline constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0,
                                                        0xA1, 0xB1, 0x1A, 0xE1};

// Header fields (little-endian 32-bit values in the first sector).
inline constexpr std::size_t kHeaderDepotSectorCount = 0x2C;
inline constexpr std::size_t kHeaderDirectoryStart = 0x30;
inline constexpr std::size_t kHeaderSmallDepotStart = 0x3C;
inline constexpr std::size_t kHeaderExtensionStart = 0x44;
inline constexpr std::size_t kHeaderDepotSectors = 0x4C;
inline constexpr std::int32_t kHeaderDepotSectorSlots = 109;
// An extension sector lists this many depot sectors; its last slot names the next one.
inline constexpr std::int32_t kExtensionDepotSlots = static_cast<std::int32_t>(kSlotsPerSector) - 1;

// Directory entries: 128 bytes, four to a sector.
inline constexpr std::size_t kDirectoryEntrySize = 128;
inline constexpr std::size_t kEntryName = 0x00;
inline constexpr std::size_t kEntryNameCapacity = 64;  // bytes, terminator included
inline constexpr std::size_t kEntryNameLength = 0x40;
inline constexpr std::size_t kEntryStartSector = 0x74;
inline constexpr std::size_t kEntryStreamSize = 0x78;

inline constexpr const char* kRootEntryName = "Root Entry";

// Special values of a depot slot.
inline constexpr std::int32_t kFreeSector = -1;        // 0xFFFFFFFF
inline constexpr std::int32_t kEndOfChain = -2;        // 0xFFFFFFFE
inline constexpr std::int32_t kDepotSectorMarker = -3;  // 0xFFFFFFFD
inline constexpr std::int32_t kExtensionSectorMarker = -4;  // 0xFFFFFFFC

// File offset of sector `sector`; the header occupies the first sector. Negative for a sector
// number that names no sector, so that nothing is read for it.
inline constexpr std::int64_t sectorOffset(std::int64_t sector)
{
    return sector < 0 ? -1 : (sector + 1) * kSectorSize;
}

}  // namespace flatdoc::cfb
