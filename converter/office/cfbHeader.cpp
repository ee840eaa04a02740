/*
 * Recognises a compound file by its first bytes and decodes the header fields from which the depot
 * and directory are found.
 */
#include "converter/office/cfbHeader.h"

#include <algorithm>

#include "converter/office/littleEndian.h"

namespace flatdoc::cfb {

bool hasCompoundFileSignature(std::span<const std::uint8_t> bytes)
{
    // The size is checked first because std::equal reads eight bytes from the start of `bytes`.
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

CompoundFileHeader parseCompoundFileHeader(std::span<const std::uint8_t> firstSector)
{
    CompoundFileHeader header;
    header.depotSectorCount = readInt32(firstSector, kHeaderDepotSectorCount);
    header.directoryStart = readInt32(firstSector, kHeaderDirectoryStart);
    header.smallDepotStart = readInt32(firstSector, kHeaderSmallDepotStart);
    header.extensionStart = readInt32(firstSector, kHeaderExtensionStart);
    // The last slot, 108, lies at 76 + 432 = 508 and so fills the final four bytes of the sector.
    for (std::size_t i = 0; i < header.depotSectors.size(); ++i)
        header.depotSectors[i] = readInt32(firstSector, kHeaderDepotSectors + i * kSlotSize);
    return header;
}

}  // namespace flatdoc::cfb
