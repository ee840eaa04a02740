#pragma once
// The first sector of a compound file: signature and the fields that locate depot and directory.

#include <array>
#include <cstdint>
#include <span>

#include "converter/office/cfbConstants.h"

namespace flatdoc::cfb {

struct CompoundFileHeader {
    std::int32_t depotSectorCount = 0;
    std::int32_t directoryStart = 0;
    std::int32_t smallDepotStart = 0;
    std::int32_t extensionStart = 0;
    std::array<std::int32_t, kHeaderDepotSectorSlots> depotSectors{};
};

// True when `bytes` begins with the eight signature bytes.
bool hasCompoundFileSignature(std::span<const std::uint8_t> bytes);

// Reads the header fields from the first sector (fields past the span read as 0).
CompoundFileHeader parseCompoundFileHeader(std::span<const std::uint8_t> firstSector);

}  // namespace flatdoc::cfb
