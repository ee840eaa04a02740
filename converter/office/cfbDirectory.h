#pragma once
// One 128-byte directory entry: the name and where the entry's stream lies.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace flatdoc::cfb {

struct DirectoryEntry {
    std::uint16_t nameLength = 0;  // bytes, terminator included, as stored
    std::string name;              // low byte of each of the first nameLength / 2 characters
    std::int32_t startSector = 0;  // first sector, or first small block for a small stream
    std::uint32_t streamSize = 0;
};

// Reads an entry from `entry` (128 bytes; fields past the span read as 0). The name is built from
// at most the 64 bytes that the entry holds, whatever its stored length says.
DirectoryEntry parseDirectoryEntry(std::span<const std::uint8_t> entry);

// True when the entry's 8-bit name begins with `prefix`.
bool entryNameBeginsWith(const DirectoryEntry& entry, std::string_view prefix);

}  // namespace flatdoc::cfb
