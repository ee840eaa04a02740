/*
 * Builds a whole compound file in one zero-filled string and returns it. writeCompoundFile first
 * settles how many sectors it needs, since the depot also describes its own sectors, then lays
 * them out as depot, extensions, directory and stream data. The depot is kept as a table in memory
 * while the streams are copied, and goes into the file once their chains are complete; the header
 * fields come last. The helpers in compoundFile write little-endian numbers and turn sector
 * numbers into file positions.
 */
#pragma once
// A minimal compound-file writer for the benchmark inputs: streams of 4096 bytes or more in
// consecutive sectors, the depot (with extension sectors for large files) and one directory
// sector.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct CompoundStream {
    // A character takes two bytes in the directory entry, so 31 of them and the closing zero
    // exactly fill the 64 bytes before the length field at 0x40.
    std::string name;  // ASCII, at most 31 characters
    // The header names 4096 as the limit below which readers look for a stream among the small
    // sectors, and none are written here.
    std::string data;  // 4096 bytes or more
};

namespace compoundFile {

inline constexpr std::size_t kSector = 512;
inline constexpr std::uint32_t kFree = 0xFFFFFFFF;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kDepotSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kExtensionSector = 0xFFFFFFFC;
// These slots cover 109 * 128 = 13952 sectors, about 7 MB; a larger file needs extension sectors.
inline constexpr std::size_t kHeaderDepotSlots = 109;
inline constexpr std::size_t kSlotsPerSector = kSector / 4;

inline void put16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

inline void put32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    put16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Rounds up: with a unit of 512, 4096 bytes take 8 sectors, 4097 take 9 and 0 take none.
inline std::size_t sectorsFor(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit;
}

// The header fills the first 512 bytes, so sector 0 starts at 512.
inline std::size_t offsetOf(std::size_t sector)
{
    return (sector + 1) * kSector;
}

}  // namespace compoundFile

// Writes the streams (at most three, so that the directory fits one sector with the root).
inline std::string writeCompoundFile(const std::vector<CompoundStream>& streams)
{
    using namespace compoundFile;
    std::size_t dataSectors = 1;  // the directory
    for (const CompoundStream& stream : streams)
        dataSectors += sectorsFor(stream.data.size(), kSector);
    std::size_t depotCount = 1;
    std::size_t extensionCount = 0;
    // More depot sectors make the file longer, which may call for still more, so the counts grow
    // until they suffice. With 128 data sectors the first pass finds 129 in all and needs 2 depot
    // sectors; the second finds 130, and 2 are still enough.
    for (;;) {
        std::size_t total = depotCount + extensionCount + dataSectors;
        std::size_t neededDepot = sectorsFor(total, kSlotsPerSector);
        std::size_t neededExtension =
            neededDepot > kHeaderDepotSlots
                ? sectorsFor(neededDepot - kHeaderDepotSlots, kSlotsPerSector - 1)
                : 0;
        if (neededDepot <= depotCount && neededExtension <= extensionCount)
            break;
        depotCount = std::max(depotCount, neededDepot);
        extensionCount = std::max(extensionCount, neededExtension);
    }
    std::size_t directorySector = depotCount + extensionCount;
    std::size_t totalSectors = directorySector + dataSectors;
    std::string file(offsetOf(totalSectors), '\0');

    std::vector<std::uint32_t> depot(depotCount * kSlotsPerSector, kFree);
    for (std::size_t i = 0; i < depotCount; ++i)
        depot[i] = kDepotSector;
    for (std::size_t i = 0; i < extensionCount; ++i)
        depot[depotCount + i] = kExtensionSector;
    depot[directorySector] = kEndOfChain;

    // Directory: the root entry, then the streams as a row of right siblings.
    auto writeEntry = [&](std::size_t index, const std::string& name, std::uint8_t type,
                          std::uint32_t child, std::uint32_t right, std::uint32_t start,
                          std::uint32_t size) {
        std::size_t at = offsetOf(directorySector) + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(file, at + 2 * i, static_cast<unsigned char>(name[i]));
        // The length is in bytes and includes the closing zero: "Root Entry" gives 22.
        put16(file, at + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
        file[at + 0x42] = static_cast<char>(type);
        file[at + 0x43] = 1;
        put32(file, at + 0x44, kFree);
        put32(file, at + 0x48, right);
        put32(file, at + 0x4C, child);
        put32(file, at + 0x74, start);
        put32(file, at + 0x78, size);
    };
    writeEntry(0, "Root Entry", 5, streams.empty() ? kFree : 1, kFree, kEndOfChain, 0);
    std::size_t next = directorySector + 1;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const CompoundStream& stream = streams[s];
        std::size_t count = sectorsFor(stream.data.size(), kSector);
        // Each sector's entry names the next sector: 9 sectors from 3 on give entries 3 to 10 the
        // values 4 to 11, and entry 11 ends the chain.
        for (std::size_t i = 0; i < count; ++i)
            depot[next + i] = i + 1 < count ? static_cast<std::uint32_t>(next + i + 1) : kEndOfChain;
        std::copy(stream.data.begin(), stream.data.end(), file.begin() + static_cast<std::ptrdiff_t>(offsetOf(next)));
        writeEntry(s + 1, stream.name, 2, kFree, s + 1 < streams.size() ? static_cast<std::uint32_t>(s + 2) : kFree,
                   static_cast<std::uint32_t>(next), static_cast<std::uint32_t>(stream.data.size()));
        next += count;
    }

    // Depot sectors come first in the file, so entry 130 lands in sector 1 at byte 8, file offset
    // 1032.
    for (std::size_t i = 0; i < depot.size(); ++i)
        put32(file, offsetOf(i / kSlotsPerSector) + (i % kSlotsPerSector) * 4, depot[i]);
    for (std::size_t e = 0; e < extensionCount; ++e) {
        std::size_t at = offsetOf(depotCount + e);
        for (std::size_t slot = 0; slot + 1 < kSlotsPerSector; ++slot) {
            // Depot sectors are numbered from 0, so a position in the list is also the sector
            // number. The first extension starts at 109, the second at 236.
            std::size_t listed = kHeaderDepotSlots + e * (kSlotsPerSector - 1) + slot;
            put32(file, at + slot * 4, listed < depotCount ? static_cast<std::uint32_t>(listed) : kFree);
        }
        put32(file, at + (kSlotsPerSector - 1) * 4,
              e + 1 < extensionCount ? static_cast<std::uint32_t>(depotCount + e + 1) : kEndOfChain);
    }

    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(kSignature), std::end(kSignature), file.begin());
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    // The sector size as a power of two: 2^9 must equal kSector.
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    put32(file, 0x2C, static_cast<std::uint32_t>(depotCount));
    put32(file, 0x30, static_cast<std::uint32_t>(directorySector));
    put32(file, 0x38, 4096);
    put32(file, 0x3C, kEndOfChain);
    put32(file, 0x44, extensionCount ? static_cast<std::uint32_t>(depotCount) : kEndOfChain);
    put32(file, 0x48, static_cast<std::uint32_t>(extensionCount));
    for (std::size_t i = 0; i < kHeaderDepotSlots; ++i)
        put32(file, 0x4C + i * 4, i < depotCount ? static_cast<std::uint32_t>(i) : kFree);
    return file;
}

}  // namespace bench
