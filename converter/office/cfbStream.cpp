/*
 * Opens a named stream of a compound file and hands out its blocks in chain order.
 * openCompoundStream loads the depot, walks the directory to the entry and places the reader on
 * the stream's first block; readNextStreamBlock then steps and reads. The CompoundFileReader
 * carries the position, and the directory walk and the stream walk share it, so one reader follows
 * one chain at a time. Whether the position means a sector or a small block depends on
 * inBigBlocks, which both the stepping and the reading consult. CompoundStreamBytes turns the
 * blocks into a plain run of bytes.
 */
#include "converter/office/cfbStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <string_view>
#include <span>

#include "converter/document/resultCodes.h"
#include "converter/office/cfbDirectory.h"

namespace flatdoc::cfb {

namespace {

// Gives the number of bytes read, which is less than a block where the file ends early. The
// destination needs room for a whole sector when inBigBlocks is set.
std::int32_t readCurrentBlock(Document& document, CompoundFileReader& reader,
                              std::uint8_t* destination)
{
    if (reader.inBigBlocks)
        return static_cast<std::int32_t>(document.input->readAt(
            sectorOffset(reader.currentBlock), destination, kSectorSize));
    return static_cast<std::int32_t>(document.input->readAt(
        smallBlockOffset(reader.miniStream, reader.currentSmallBlock), destination,
        kSmallBlockSize));
}

// Has to run whenever the reader is put on a new chain; otherwise steps from the previous chain
// would count against the new limit.
void beginChain(CompoundFileReader& reader, std::int64_t limit)
{
    reader.chainSteps = 0;
    reader.chainStepLimit = limit;
}

int reportDepotError()
{
    std::fputs(kDepotErrorMessage, stderr);
    return kDepotError;
}

int advanceBigBlock(CompoundFileReader& reader)
{
    std::int32_t next = reader.depot.nextBlock(reader.currentBlock);
    if (next == BlockDepot::kMissingEntry)
        return reportDepotError();
    // The successor is stored before it is judged, so after the chain's end the reader stands on a
    // marker. A further step would look up that negative number, get kMissingEntry and report a
    // depot error instead of an ended chain.
    reader.currentBlock = next;
    if (next == kEndOfChain)
        return kFailed;  // the chain ended
    if (next == kDepotSectorMarker) {
        std::fputs(kUnexpectedBlockTypeMessage, stderr);
        return kDepotError;
    }
    // A free or extension slot names no sector that could follow in a chain.
    if (next < 0)
        return reportDepotError();
    return 0;
}

int advanceSmallBlock(CompoundFileReader& reader)
{
    std::int32_t next = nextSmallBlock(reader.miniStream, reader.currentSmallBlock);
    if (next == kEndOfChain) {
        reader.currentSmallBlock = next;
        return kFailed;  // the chain ended
    }
    // Here a bad slot leaves the current block as it was; only a real successor or the end marker
    // is stored.
    if (next < 0)
        return reportDepotError();
    reader.currentSmallBlock = next;
    return 0;
}

enum class EntryVerdict { next, found, failed };

EntryVerdict examineEntry(CompoundFileReader& reader, const DirectoryEntry& entry,
                          const char* streamName)
{
    // A stored length above 64 bytes cannot belong to a directory entry, so the whole search fails
    // instead of skipping to the next entry.
    if (entry.nameLength > kEntryNameCapacity) {
        if (reader.reportsMissingStream)
            std::fputs(kNotPowerPointFileMessage, stderr);
        return EntryVerdict::failed;
    }
    // The root entry's start sector is picked up in passing, because a small stream can only be
    // located through it. The search stops at the match, so a root entry further on is not seen.
    if (entryNameBeginsWith(entry, kRootEntryName))
        reader.miniStreamStart = entry.startSector;
    return entryNameBeginsWith(entry, streamName) ? EntryVerdict::found : EntryVerdict::next;
}

// Walks the directory's chain until `streamName` is found: 0 with `found` filled, or a failure.
int findDirectoryEntry(Document& document, CompoundFileReader& reader, const char* streamName,
                       std::uint8_t* blockBuffer, std::int32_t& blockLength,
                       DirectoryEntry& found)
{
    reader.inBigBlocks = true;
    reader.currentBlock = reader.directoryStart;
    beginChain(reader, chainLengthLimit(document.input->size()));
    blockLength = readCurrentBlock(document, reader, blockBuffer);
    for (;;) {
        // Nothing could be read at the directory's current sector, so the search ends as if the
        // stream were absent.
        if (blockLength == 0) {
            if (reader.reportsMissingStream)
                std::fputs(kNotPowerPointFileMessage, stderr);
            return kWrongFormat;
        }
        std::span<const std::uint8_t> sector(blockBuffer, static_cast<std::size_t>(blockLength));
        // Only whole entries are examined: a full sector holds four, and one cut to 300 bytes
        // holds two.
        for (std::size_t offset = 0; offset + kDirectoryEntrySize <= sector.size();
             offset += kDirectoryEntrySize) {
            DirectoryEntry entry = parseDirectoryEntry(sector.subspan(offset, kDirectoryEntrySize));
            EntryVerdict verdict = examineEntry(reader, entry, streamName);
            if (verdict == EntryVerdict::failed)
                return kWrongFormat;
            if (verdict == EntryVerdict::found) {
                found = entry;
                return 0;
            }
        }
        // When the chain ends without a match this passes on kFailed and prints nothing, unlike
        // the empty read above.
        if (int result = advanceStreamChain(document, reader); result != 0)
            return result;
        blockLength = readCurrentBlock(document, reader, blockBuffer);
    }
}

}  // namespace

int openCompoundStream(Document& document, CompoundFileReader& reader, const char* streamName,
                       std::uint8_t* blockBuffer, std::int32_t& blockLength,
                       std::uint32_t& streamSize)
{
    // The caller's buffer serves in turn for the header, the directory sectors and the stream's
    // first block, so the header is parsed into the reader before the search overwrites it.
    std::size_t headerLength = document.input->readAt(0, blockBuffer, kSectorSize);
    std::span<const std::uint8_t> header(blockBuffer, headerLength);
    if (!hasCompoundFileSignature(header)) {
        std::fputs(kNotOleFileMessage, stderr);
        return kWrongFormat;
    }
    reader.header = parseCompoundFileHeader(header);
    reader.depotSectorCount = reader.header.depotSectorCount;
    reader.directoryStart = reader.header.directoryStart;
    reader.smallDepotStart = reader.header.smallDepotStart;
    // The depot must be in place before the search, which needs it to step from one directory
    // sector to the next.
    loadBlockDepot(document, reader);

    DirectoryEntry entry;
    if (int result = findDirectoryEntry(document, reader, streamName, blockBuffer, blockLength,
                                        entry);
        result != 0)
        return result;

    streamSize = entry.streamSize;
    // A stream of exactly 4096 bytes is in sectors, one of 4095 in small blocks. The start
    // sector's meaning changes with it, so the mode and the matching position are set together.
    if (entry.streamSize >= kMiniStreamCutoff) {
        reader.inBigBlocks = true;
        reader.currentBlock = entry.startSector;
        beginChain(reader, chainLengthLimit(document.input->size()));
    } else {
        reader.inBigBlocks = false;
        reader.currentSmallBlock = entry.startSector;
        reader.miniStream = loadMiniStream(*document.input, reader.depot, reader.miniStreamStart,
                                           reader.smallDepotStart);
        // A chain of n blocks takes n steps, the last of which finds the end marker. With 128
        // slots, 129 steps are allowed, enough for the longest chain without a loop.
        beginChain(reader, static_cast<std::int64_t>(reader.miniStream.smallDepot.size()) + 1);
    }
    // Blocks are read whole and are not cut to streamSize, so a caller that needs the exact end of
    // the data has to count against that size.
    blockLength = readCurrentBlock(document, reader, blockBuffer);
    return 0;
}

int advanceStreamChain(Document&, CompoundFileReader& reader)
{
    // Every chain is shorter than the file has blocks; one that goes on longer loops.
    if (++reader.chainSteps > reader.chainStepLimit)
        return reportDepotError();
    return reader.inBigBlocks ? advanceBigBlock(reader) : advanceSmallBlock(reader);
}

int readNextStreamBlock(Document& document, CompoundFileReader& reader, std::uint8_t* destination)
{
    if (int result = advanceStreamChain(document, reader); result != 0)
        return result;
    // A result of 0 means that the chain went on but no bytes could be read for its next block; a
    // negative one comes from the step.
    return readCurrentBlock(document, reader, destination);
}

void loadBlockDepot(Document& document, CompoundFileReader& reader)
{
    reader.depot = cfb::loadBlockDepot(*document.input, reader.header);
}

// Works on its own chain list and buffer, so a stream being read through the same reader keeps its
// place. The reader needs its depot and directory start, which openCompoundStream fills in before
// it searches, so this also works after a stream was not found.
bool hasStreamEntry(Document& document, const CompoundFileReader& reader,
                    const char* streamName)
{
    auto chain = followChain(reader.depot, reader.directoryStart,
                             chainLengthLimit(document.input->size()));
    if (!chain)
        return false;
    std::array<std::uint8_t, kSectorSize> sector{};
    std::string_view wanted(streamName);
    for (std::int32_t number : *chain) {
        std::size_t length = document.input->readAt(sectorOffset(number), sector.data(),
                                                     sector.size());
        for (std::size_t at = 0; at + kDirectoryEntrySize <= length; at += kDirectoryEntrySize) {
            DirectoryEntry entry = parseDirectoryEntry(
                std::span<const std::uint8_t>(sector.data() + at, kDirectoryEntrySize));
            if (entry.name == wanted)
                return true;
        }
    }
    return false;
}

void freeCompoundFileReader(CompoundFileReader& reader)
{
    // Assigning empty objects releases the tables; the header fields and the position keep their
    // values.
    reader.depot = BlockDepot{};
    reader.miniStream = MiniStream{};
}

int CompoundStreamBytes::open(Document& document, CompoundFileReader& reader,
                              const char* streamName, std::uint32_t& streamSize)
{
    // Both objects are kept by pointer and must outlive the reads. An error while opening is only
    // returned, since failure() reports on later block reads.
    document_ = &document;
    reader_ = &reader;
    taken_ = 0;
    failure_ = 0;
    started_ = false;
    return openCompoundStream(document, reader, streamName, block_.data(), blockLength_,
                              streamSize);
}

std::size_t CompoundStreamBytes::read(char* destination, std::size_t count)
{
    // A failure is kept, so later reads give nothing and do not step the chain again.
    if (!document_ || failure_ < 0)
        return 0;
    if (started_ && taken_ >= blockLength_) {
        int result = readNextStreamBlock(*document_, *reader_, block_.data());
        if (result < 0) {
            failure_ = result;
            return 0;
        }
        blockLength_ = result;
        taken_ = 0;
    }
    started_ = true;
    // A call never crosses a block boundary. With a 512-byte block and requests of 300, the reads
    // give 300, then 212, and the next one loads the following block.
    std::size_t given = std::min<std::size_t>(count, static_cast<std::size_t>(blockLength_ - taken_));
    std::memcpy(destination, block_.data() + taken_, given);
    taken_ += static_cast<std::int32_t>(given);
    return given;
}

}  // namespace flatdoc::cfb
