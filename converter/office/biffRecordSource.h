#pragma once
// The records of a workbook, one after the other: from the workbook stream of a compound file,
// or from a file that is a BIFF2 to BIFF4 worksheet by itself.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "converter/document/Document.h"
#include "converter/office/cfbConstants.h"
#include "converter/office/cfbStream.h"

namespace flatdoc::biff {

struct Record {
    std::uint16_t type = 0;
    std::span<const std::uint8_t> body;
    std::uint64_t position = 0;  // offset of the record's header in its stream
};

class RecordSource {
public:
    // The records of the compound file's "Workbook" stream, or of its "Book" stream (BIFF5 and
    // older); null when it holds neither.
    static std::unique_ptr<RecordSource> openWorkbookStream(Document& document);
    // The records of the whole input, read as a stream of its own.
    static std::unique_ptr<RecordSource> openPlainFile(Document& document);

    ~RecordSource();
    RecordSource(const RecordSource&) = delete;
    RecordSource& operator=(const RecordSource&) = delete;

    // The next whole record, whose body stays valid until the next call; false at the end of the
    // stream (a record cut short ends it too).
    bool next(Record& record);

private:
    explicit RecordSource(Document& document) : document_(document) {}
    // Copies `count` bytes of the stream to `destination`: false when the stream ends first.
    bool read(std::uint8_t* destination, std::size_t count);
    bool refill();

    Document& document_;
    bool compound_ = false;
    cfb::CompoundFileReader compoundFile_;
    std::array<std::uint8_t, cfb::kSectorSize> block_{};
    std::size_t blockLength_ = 0;
    std::size_t blockOffset_ = 0;
    std::uint64_t streamSize_ = 0;
    std::uint64_t consumed_ = 0;  // stream bytes taken out of blocks so far
    bool ended_ = false;
    std::vector<std::uint8_t> body_;
};

}  // namespace flatdoc::biff
