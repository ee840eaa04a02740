#pragma once
// Reading one named stream of a compound file, one block at a time along its chain.

#include <array>
#include <cstdint>

#include "converter/document/Document.h"
#include "converter/document/byteWindow.h"
#include "converter/office/cfbDepot.h"
#include "converter/office/cfbHeader.h"
#include "converter/office/cfbMiniStream.h"

namespace flatdoc::cfb {

inline constexpr const char* kNotOleFileMessage = "Not an OLE file\n";
inline constexpr const char* kNotPowerPointFileMessage = "Not a Powerpoint (97 or higher) file\n";
inline constexpr const char* kDepotErrorMessage = "Error in BBD\n";
inline constexpr const char* kUnexpectedBlockTypeMessage = "Unexpected block type\n";

struct CompoundFileReader {
    std::int32_t depotSectorCount = 0;
    std::int32_t directoryStart = 0;
    std::int32_t smallDepotStart = 0;
    CompoundFileHeader header;
    BlockDepot depot;
    bool inBigBlocks = true;
    std::int32_t currentBlock = 0;
    std::int32_t currentSmallBlock = 0;
    std::int32_t miniStreamStart = kEndOfChain;
    MiniStream miniStream;
    // Steps taken along the current chain, and the most it can take before it must be looping.
    std::int64_t chainSteps = 0;
    std::int64_t chainStepLimit = 0;
    // False when the caller looks for one of several streams and reports a missing one itself.
    bool reportsMissingStream = true;
};

// Checks the signature, loads the depot, finds `streamName` in the directory and reads the
// stream's first block into `blockBuffer` (room for a sector). 0; kWrongFormat when the file is
// not a compound file or the stream is not found; kFailed when the directory's chain ended
// first; kDepotError on a depot error.
int openCompoundStream(Document& document, CompoundFileReader& reader, const char* streamName,
                       std::uint8_t* blockBuffer, std::int32_t& blockLength,
                       std::uint32_t& streamSize);

// Steps to the next block and reads it (a sector, or a small block): the bytes read, fewer at the
// end of the file, or the negative result of advanceStreamChain.
int readNextStreamBlock(Document& document, CompoundFileReader& reader, std::uint8_t* destination);

// Steps the current block to its successor: 0; kFailed at the end of the chain; kDepotError.
int advanceStreamChain(Document& document, CompoundFileReader& reader);

// Builds the reader's depot from the depot sectors that its header names.
void loadBlockDepot(Document& document, CompoundFileReader& reader);

// True when the directory of the file that `reader` opened holds an entry named `streamName`;
// quiet, whatever it finds.
bool hasStreamEntry(Document& document, const CompoundFileReader& reader,
                    const char* streamName);

void freeCompoundFileReader(CompoundFileReader& reader);

// The bytes of a stream that openCompoundStream found, block after block along its chain, for a
// byte window. A read hands on the rest of the current block and reads the next one only when
// that is used up; a read that meets the chain's end or a depot error gives nothing, and
// failure() then says which.
class CompoundStreamBytes : public ByteSource {
public:
    // Opens the stream (see openCompoundStream) and holds its first block.
    int open(Document& document, CompoundFileReader& reader, const char* streamName,
             std::uint32_t& streamSize);
    std::size_t read(char* destination, std::size_t count) override;
    // The negative result of the last block read, or 0.
    int failure() const { return failure_; }

private:
    Document* document_ = nullptr;
    CompoundFileReader* reader_ = nullptr;
    std::array<std::uint8_t, kSectorSize> block_{};
    std::int32_t blockLength_ = 0;
    std::int32_t taken_ = 0;  // bytes of the block already handed on
    bool started_ = false;    // the first block, read by open, is not read again
    int failure_ = 0;
};

}  // namespace flatdoc::cfb
