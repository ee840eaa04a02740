#pragma once
// Writes small compound files for the tests: a header, the depot (with extension sectors when it
// needs more than 109 sectors), a directory, a small-block depot and mini stream, and streams.
// The layout it reports lets a test break one field of an otherwise valid file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace flatdoc::testing {

using Bytes = std::vector<std::uint8_t>;

struct CompoundFileLayout {
    std::vector<std::int32_t> depotSectors;
    std::vector<std::int32_t> extensionSectors;
    std::vector<std::int32_t> directorySectors;   // in chain order
    std::vector<std::int32_t> smallDepotSectors;  // in chain order
    std::vector<std::int32_t> miniStreamSectors;  // in chain order
    std::map<std::string, std::vector<std::int32_t>> streamBlocks;  // sectors or small blocks
    std::map<std::string, int> entryIndex;  // position of each entry in the directory
};

class CompoundFileBuilder {
public:
    CompoundFileBuilder& addStream(std::string name, Bytes data);
    // Empty streams listed before the real ones, so that the directory spans several sectors.
    CompoundFileBuilder& addFillerEntries(int count);
    // Unused sectors before the streams' sectors: the streams get high sector numbers, and the
    // depot grows to describe them.
    CompoundFileBuilder& addFillerSectors(int count);
    // Chains that run backwards through the file, so that no chain is consecutive.
    CompoundFileBuilder& reverseStreamSectors();
    CompoundFileBuilder& reverseMiniStreamSectors();
    CompoundFileBuilder& reverseDirectorySectors();

    Bytes build();
    const CompoundFileLayout& layout() const { return layout_; }

private:
    struct Stream {
        std::string name;
        Bytes data;
    };
    std::vector<Stream> streams_;
    int fillerEntries_ = 0;
    int fillerSectors_ = 0;
    bool reverseStreams_ = false;
    bool reverseMiniStream_ = false;
    bool reverseDirectory_ = false;
    CompoundFileLayout layout_;
};

// File offset of a sector.
std::size_t fileOffsetOfSector(std::int32_t sector);
// File offset of the depot slot that describes `sector`.
std::size_t depotSlotOffset(const CompoundFileLayout& layout, std::int32_t sector);
// File offset of directory entry `index`.
std::size_t directoryEntryOffset(const CompoundFileLayout& layout, int index);

void putUint16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void putUint32(Bytes& bytes, std::size_t offset, std::uint32_t value);

}  // namespace flatdoc::testing
