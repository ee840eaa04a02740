/*
 * Builds a compound file image in memory, with switches that force less usual layouts such as
 * backward chains or a depot too long for the header. The setters only record wishes; build()
 * first counts sectors and gives each part its numbers in layout_, then writes contents,
 * directory, tables and header at those places. The chains are gathered in tables in memory and
 * copied into the file once they are complete. The offset functions at the end turn a layout into
 * byte positions, for build() and for callers alike.
 */
#include "converter/office/tests/compoundFileBuilder.h"

#include <algorithm>
#include <numeric>

namespace flatdoc::testing {

namespace {

constexpr std::int32_t kSector = 512;
constexpr std::int32_t kSmallBlock = 64;
// Streams shorter than this live in small blocks inside the mini stream; from 4096 bytes on they
// get sectors of their own. The header states the same limit.
constexpr std::uint32_t kCutoff = 4096;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kDepotMark = 0xFFFFFFFD;
constexpr std::uint32_t kExtensionMark = 0xFFFFFFFC;

// Rounds up: 513 bytes need two sectors of 512, and 0 bytes need none.
std::int32_t sectorsFor(std::size_t bytes, std::int32_t unit)
{
    return static_cast<std::int32_t>((bytes + unit - 1) / unit);
}

// `count` consecutive numbers from `first`, backwards when asked.
std::vector<std::int32_t> runOf(std::int32_t first, std::int32_t count, bool reversed)
{
    std::vector<std::int32_t> run(static_cast<std::size_t>(count));
    std::iota(run.begin(), run.end(), first);
    if (reversed)
        std::reverse(run.begin(), run.end());
    return run;
}

// Each slot of the table names the sector that follows it, and the last holds kEnd. The chain 7,
// 6, 5 gives table[7] = 6, table[6] = 5 and table[5] = kEnd. An empty chain writes nothing.
void writeChain(std::vector<std::uint32_t>& table, const std::vector<std::int32_t>& chain)
{
    for (std::size_t i = 0; i < chain.size(); ++i)
        table[static_cast<std::size_t>(chain[i])] =
            i + 1 < chain.size() ? static_cast<std::uint32_t>(chain[i + 1]) : kEnd;
}

// Fills one 128-byte directory entry; fields not set here keep the zeros of the new file. The name
// has 64 bytes, so it may have at most 31 characters before its terminator, or it would run into
// the length field.
void writeEntry(Bytes& file, std::size_t offset, const std::string& name, std::uint8_t type,
                std::int32_t child, std::int32_t right, std::uint32_t start, std::uint32_t size)
{
    for (std::size_t i = 0; i < name.size(); ++i)
        putUint16(file, offset + 2 * i, static_cast<std::uint8_t>(name[i]));
    // The length is in bytes and counts the terminator: "Root Entry" gives 22.
    putUint16(file, offset + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    file[offset + 0x42] = type;
    file[offset + 0x43] = 1;  // black
    putUint32(file, offset + 0x44, kFree);
    // An index of -1 turns into 0xFFFFFFFF, which means no entry, the same as the left link above.
    putUint32(file, offset + 0x48, static_cast<std::uint32_t>(right));
    putUint32(file, offset + 0x4C, static_cast<std::uint32_t>(child));
    putUint32(file, offset + 0x74, start);
    putUint32(file, offset + 0x78, size);
}

}  // namespace

// Names have to differ, because the layout is keyed by name and a second stream would replace the
// first one's blocks.
CompoundFileBuilder& CompoundFileBuilder::addStream(std::string name, Bytes data)
{
    streams_.push_back({std::move(name), std::move(data)});
    return *this;
}

// Fillers come before the streams and push them into later directory sectors. Four entries fit in
// a sector, so with the root and three fillers the first stream opens the second sector.
CompoundFileBuilder& CompoundFileBuilder::addFillerEntries(int count)
{
    fillerEntries_ = count;
    return *this;
}

// These sectors belong to no chain and only raise the sector numbers. The extension sectors come
// into use when the file passes 109 * 128 = 13952 sectors.
CompoundFileBuilder& CompoundFileBuilder::addFillerSectors(int count)
{
    fillerSectors_ = count;
    return *this;
}

// Affects streams of 4096 bytes or more; the blocks of smaller ones stay in ascending order.
CompoundFileBuilder& CompoundFileBuilder::reverseStreamSectors()
{
    reverseStreams_ = true;
    return *this;
}

CompoundFileBuilder& CompoundFileBuilder::reverseMiniStreamSectors()
{
    reverseMiniStream_ = true;
    return *this;
}

CompoundFileBuilder& CompoundFileBuilder::reverseDirectorySectors()
{
    reverseDirectory_ = true;
    return *this;
}

Bytes CompoundFileBuilder::build()
{
    // A fresh layout keeps nothing of an earlier build() call.
    layout_ = CompoundFileLayout{};
    std::int32_t smallBlocks = 0;
    std::int32_t bigSectors = 0;
    for (const Stream& stream : streams_) {
        if (stream.data.size() < kCutoff)
            smallBlocks += sectorsFor(stream.data.size(), kSmallBlock);
        else
            bigSectors += sectorsFor(stream.data.size(), kSector);
    }
    std::int32_t entries = 1 + fillerEntries_ + static_cast<std::int32_t>(streams_.size());
    std::int32_t directoryCount = sectorsFor(static_cast<std::size_t>(entries) * 128, kSector);
    std::int32_t smallDepotCount = sectorsFor(static_cast<std::size_t>(smallBlocks) * 4, kSector);
    std::int32_t miniCount = sectorsFor(static_cast<std::size_t>(smallBlocks) * kSmallBlock,
                                        kSector);
    // Everything except the depot and its extension, whose sizes depend on the total and are found
    // below.
    std::int32_t rest = directoryCount + smallDepotCount + miniCount + fillerSectors_ + bigSectors;

    std::int32_t depotCount = 1;
    std::int32_t extensionCount = 0;
    // The depot needs a slot for its own sectors and the extension's too, so both counts grow
    // until they cover the total. With rest = 128, one depot sector makes 129 sectors, which need
    // two; two make 130, which still fit. The counts never shrink, so the loop ends.
    for (;;) {
        std::int32_t total = depotCount + extensionCount + rest;
        std::int32_t neededDepot = sectorsFor(static_cast<std::size_t>(total) * 4, kSector);
        // The header lists 109 depot sectors. An extension sector lists 127 more, its last four
        // bytes being the link to the next one.
        std::int32_t neededExtension =
            neededDepot > 109 ? sectorsFor(static_cast<std::size_t>(neededDepot - 109) * 4,
                                           kSector - 4)
                              : 0;
        if (neededDepot <= depotCount && neededExtension <= extensionCount)
            break;
        depotCount = std::max(depotCount, neededDepot);
        extensionCount = std::max(extensionCount, neededExtension);
    }

    std::int32_t next = 0;
    layout_.depotSectors = runOf(next, depotCount, false);
    next += depotCount;
    layout_.extensionSectors = runOf(next, extensionCount, false);
    next += extensionCount;
    layout_.directorySectors = runOf(next, directoryCount, reverseDirectory_);
    next += directoryCount;
    layout_.smallDepotSectors = runOf(next, smallDepotCount, false);
    next += smallDepotCount;
    layout_.miniStreamSectors = runOf(next, miniCount, reverseMiniStream_);
    next += miniCount;
    // Fillers take numbers but are never chained, so the depot shows them as free.
    next += fillerSectors_;
    std::int32_t nextSmallBlock = 0;
    // The streams are split by the same limit as in the count above, so the numbers handed out
    // match the sectors reserved.
    for (const Stream& stream : streams_) {
        if (stream.data.size() < kCutoff) {
            std::int32_t count = sectorsFor(stream.data.size(), kSmallBlock);
            layout_.streamBlocks[stream.name] = runOf(nextSmallBlock, count, false);
            nextSmallBlock += count;
        } else {
            std::int32_t count = sectorsFor(stream.data.size(), kSector);
            layout_.streamBlocks[stream.name] = runOf(next, count, reverseStreams_);
            next += count;
        }
    }
    std::int32_t totalSectors = next;

    // One sector more than the total, for the header that precedes sector 0.
    Bytes file(static_cast<std::size_t>(totalSectors + 1) * kSector, 0);
    // Slots start as free, so those beyond the last sector of the file need no further care.
    std::vector<std::uint32_t> depot(static_cast<std::size_t>(depotCount) * 128, kFree);
    std::vector<std::uint32_t> smallDepot(static_cast<std::size_t>(smallDepotCount) * 128, kFree);
    for (std::int32_t sector : layout_.depotSectors)
        depot[static_cast<std::size_t>(sector)] = kDepotMark;
    for (std::int32_t sector : layout_.extensionSectors)
        depot[static_cast<std::size_t>(sector)] = kExtensionMark;
    writeChain(depot, layout_.directorySectors);
    writeChain(depot, layout_.smallDepotSectors);
    writeChain(depot, layout_.miniStreamSectors);

    // Stream contents.
    for (const Stream& stream : streams_) {
        const std::vector<std::int32_t>& blocks = layout_.streamBlocks[stream.name];
        bool small = stream.data.size() < kCutoff;
        writeChain(small ? smallDepot : depot, blocks);
        std::int32_t unit = small ? kSmallBlock : kSector;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            std::size_t begin = i * static_cast<std::size_t>(unit);
            // The last block may be partly filled: 600 bytes take ten small blocks, and the tenth
            // gets 24 bytes and keeps zeros after them.
            std::size_t length = std::min<std::size_t>(unit, stream.data.size() - begin);
            std::size_t target;
            if (small) {
                std::int32_t block = blocks[i];
                // Eight small blocks fit in a sector. Block 10 is at byte 128 of the second mini
                // stream sector in chain order, which also holds when that chain runs backwards.
                std::int32_t sector = layout_.miniStreamSectors[static_cast<std::size_t>(block / 8)];
                target = fileOffsetOfSector(sector) + static_cast<std::size_t>(block % 8) * 64;
            } else {
                target = fileOffsetOfSector(blocks[i]);
            }
            std::copy_n(stream.data.begin() + static_cast<std::ptrdiff_t>(begin), length,
                        file.begin() + static_cast<std::ptrdiff_t>(target));
        }
    }

    // Directory: the root, the fillers, then the streams, linked as one row of siblings.
    std::uint32_t miniStart = miniCount ? static_cast<std::uint32_t>(layout_.miniStreamSectors[0])
                                        : kEnd;
    // The root's start and size describe the mini stream that holds the small blocks, not data of
    // its own.
    writeEntry(file, directoryEntryOffset(layout_, 0), "Root Entry", 5, entries > 1 ? 1 : -1, -1,
               miniStart, static_cast<std::uint32_t>(smallBlocks * kSmallBlock));
    int index = 1;
    for (int i = 0; i < fillerEntries_; ++i, ++index)
        writeEntry(file, directoryEntryOffset(layout_, index), "Filler" + std::to_string(i), 2,
                   -1, index + 1 < entries ? index + 1 : -1, kEnd, 0);
    for (const Stream& stream : streams_) {
        // Streams follow the fillers in the order they were added; the index is kept so that
        // directoryEntryOffset can find the entry.
        layout_.entryIndex[stream.name] = index;
        const std::vector<std::int32_t>& blocks = layout_.streamBlocks[stream.name];
        writeEntry(file, directoryEntryOffset(layout_, index), stream.name, 2, -1,
                   index + 1 < entries ? index + 1 : -1,
                   blocks.empty() ? kEnd : static_cast<std::uint32_t>(blocks[0]),
                   static_cast<std::uint32_t>(stream.data.size()));
        ++index;
    }

    // Depot sectors: the first 109 in the header, the others in the extension sectors.
    for (std::size_t i = 0; i < depot.size(); ++i)
        putUint32(file, depotSlotOffset(layout_, static_cast<std::int32_t>(i)), depot[i]);
    for (std::size_t i = 0; i < smallDepot.size(); ++i)
        putUint32(file, fileOffsetOfSector(layout_.smallDepotSectors[i / 128]) + (i % 128) * 4,
                  smallDepot[i]);
    for (std::size_t e = 0; e < layout_.extensionSectors.size(); ++e) {
        std::size_t base = fileOffsetOfSector(layout_.extensionSectors[e]);
        for (std::size_t slot = 0; slot < 127; ++slot) {
            // The second extension sector starts with depot sector 109 + 127 = 236, counted from
            // zero.
            std::size_t listed = 109 + e * 127 + slot;
            putUint32(file, base + slot * 4,
                      listed < layout_.depotSectors.size()
                          ? static_cast<std::uint32_t>(layout_.depotSectors[listed])
                          : kFree);
        }
        putUint32(file, base + 127 * 4,
                  e + 1 < layout_.extensionSectors.size()
                      ? static_cast<std::uint32_t>(layout_.extensionSectors[e + 1])
                      : kEnd);
    }

    // Header.
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(kSignature), std::end(kSignature), file.begin());
    putUint16(file, 0x18, 0x3E);
    putUint16(file, 0x1A, 3);
    putUint16(file, 0x1C, 0xFFFE);
    // Sizes are stored as powers of two, 2^9 = 512 and 2^6 = 64, and have to agree with kSector
    // and kSmallBlock.
    putUint16(file, 0x1E, 9);
    putUint16(file, 0x20, 6);
    putUint32(file, 0x2C, static_cast<std::uint32_t>(depotCount));
    // The first sector of the chain, which is the highest number when the directory is reversed.
    // The root entry guarantees that there is one.
    putUint32(file, 0x30, static_cast<std::uint32_t>(layout_.directorySectors[0]));
    putUint32(file, 0x38, kCutoff);
    putUint32(file, 0x3C, smallDepotCount ? static_cast<std::uint32_t>(layout_.smallDepotSectors[0])
                                          : kEnd);
    putUint32(file, 0x40, static_cast<std::uint32_t>(smallDepotCount));
    putUint32(file, 0x44, extensionCount ? static_cast<std::uint32_t>(layout_.extensionSectors[0])
                                         : kEnd);
    putUint32(file, 0x48, static_cast<std::uint32_t>(extensionCount));
    for (std::size_t i = 0; i < 109; ++i)
        putUint32(file, 0x4C + i * 4,
                  i < layout_.depotSectors.size()
                      ? static_cast<std::uint32_t>(layout_.depotSectors[i])
                      : kFree);
    return file;
}

// Sector 0 starts at byte 512, right after the header.
std::size_t fileOffsetOfSector(std::int32_t sector)
{
    return static_cast<std::size_t>(sector + 1) * kSector;
}

// A depot sector has 128 slots of four bytes, so the slot of sector 130 is at byte 8 of the second
// depot sector.
std::size_t depotSlotOffset(const CompoundFileLayout& layout, std::int32_t sector)
{
    return fileOffsetOfSector(layout.depotSectors[static_cast<std::size_t>(sector / 128)]) +
           static_cast<std::size_t>(sector % 128) * 4;
}

// Entry 5 is at byte 128 of the second directory sector in chain order.
std::size_t directoryEntryOffset(const CompoundFileLayout& layout, int index)
{
    return fileOffsetOfSector(layout.directorySectors[static_cast<std::size_t>(index / 4)]) +
           static_cast<std::size_t>(index % 4) * 128;
}

// Overwrites two bytes in place, low byte first. The buffer is not enlarged, so it has to reach
// offset + 1 already.
void putUint16(Bytes& bytes, std::size_t offset, std::uint16_t value)
{
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

// The low half goes first: 0x12345678 is stored as 78 56 34 12.
void putUint32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    putUint16(bytes, offset, static_cast<std::uint16_t>(value));
    putUint16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace flatdoc::testing
