/*
 * Decodes a directory entry's fixed fields and narrows its name to 8 bits, so that lookups can
 * compare it with plain strings.
 */
#include "converter/office/cfbDirectory.h"

#include <algorithm>

#include "converter/office/cfbConstants.h"
#include "converter/office/littleEndian.h"

namespace flatdoc::cfb {

DirectoryEntry parseDirectoryEntry(std::span<const std::uint8_t> entry)
{
    DirectoryEntry parsed;
    parsed.nameLength = readUint16(entry, kEntryNameLength);
    parsed.startSector = readInt32(entry, kEntryStartSector);
    parsed.streamSize = readUint32(entry, kEntryStreamSize);
    // The stored length counts bytes: 22 for "Root Entry" gives 11 characters, the last being the
    // terminator that ends the loop.
    std::size_t characters = std::min<std::size_t>(parsed.nameLength, kEntryNameCapacity) / 2;
    for (std::size_t i = 0; i < characters && kEntryName + 2 * i < entry.size(); ++i) {
        char low = static_cast<char>(entry[kEntryName + 2 * i]);
        // The name ends at its terminator, as an 8-bit string would.
        if (low == 0)
            break;
        parsed.name.push_back(low);
    }
    return parsed;
}

bool entryNameBeginsWith(const DirectoryEntry& entry, std::string_view prefix)
{
    // A longer name matches too; hasStreamEntry compares whole names instead.
    return std::string_view(entry.name).starts_with(prefix);
}

}  // namespace flatdoc::cfb
