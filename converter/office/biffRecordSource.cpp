/*
 * Cuts a byte stream into records, each a 4-byte header (type, then body length) followed by its
 * body. The stream passes through one block buffer: the two open functions set its size, `refill`
 * loads the next block from the compound file or the plain input, and `next` walks through it.
 * Throughout, `consumed_` counts the stream bytes up to the end of the loaded block, not up to the
 * read position.
 */
#include "converter/office/biffRecordSource.h"

#include <algorithm>
#include <cstring>

#include "converter/office/biffRecords.h"
#include "converter/office/littleEndian.h"

namespace flatdoc::biff {

// Each name gets a new source, so a failed attempt leaves no state behind; its destructor frees
// the compound reader.
std::unique_ptr<RecordSource> RecordSource::openWorkbookStream(Document& document)
{
    for (const char* name : {"Workbook", "Book"}) {
        std::unique_ptr<RecordSource> source(new RecordSource(document));
        source->compound_ = true;
        source->compoundFile_.reportsMissingStream = false;
        std::int32_t blockLength = 0;
        std::uint32_t streamSize = 0;
        int result = cfb::openCompoundStream(document, source->compoundFile_, name,
                                             source->block_.data(), blockLength, streamSize);
        if (result != 0)
            continue;
        source->streamSize_ = streamSize;
        source->blockLength_ = static_cast<std::size_t>(std::max(blockLength, 0));
        // The open call has already filled the first block, which may reach past the stream's end:
        // of 512 bytes loaded for a 100-byte stream, only 100 count.
        source->blockLength_ = std::min<std::uint64_t>(source->blockLength_, streamSize);
        source->consumed_ = source->blockLength_;
        return source;
    }
    return nullptr;
}

std::unique_ptr<RecordSource> RecordSource::openPlainFile(Document& document)
{
    // No block is loaded yet: both block fields are zero, so the first read goes to `refill`.
    std::unique_ptr<RecordSource> source(new RecordSource(document));
    source->streamSize_ =
        static_cast<std::uint64_t>(std::max<std::int64_t>(document.input->size(), 0));
    return source;
}

RecordSource::~RecordSource()
{
    cfb::freeCompoundFileReader(compoundFile_);
}

// Overwrites the block, so it may run only once every byte in it has been taken. A failed read
// ends the stream for good.
bool RecordSource::refill()
{
    if (ended_ || consumed_ >= streamSize_)
        return false;
    int result = 0;
    if (compound_) {
        result = cfb::readNextStreamBlock(document_, compoundFile_, block_.data());
    } else {
        result = static_cast<int>(document_.input->readAt(static_cast<std::int64_t>(consumed_),
                                                          block_.data(), block_.size()));
    }
    if (result <= 0) {
        ended_ = true;
        return false;
    }
    blockLength_ =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(result), streamSize_ - consumed_);
    blockOffset_ = 0;
    consumed_ += blockLength_;
    return true;
}

bool RecordSource::read(std::uint8_t* destination, std::size_t count)
{
    while (count > 0) {
        if (blockOffset_ == blockLength_ && !refill())
            return false;
        std::size_t taken = std::min(count, blockLength_ - blockOffset_);
        std::memcpy(destination, block_.data() + blockOffset_, taken);
        blockOffset_ += taken;
        destination += taken;
        count -= taken;
    }
    return true;
}

bool RecordSource::next(Record& record)
{
    // With 1024 bytes consumed and 12 of them unread, the record starts at 1012.
    std::uint64_t position = consumed_ - (blockLength_ - blockOffset_);
    // Most records lie inside one block: they are handed out where they are, without a copy.
    if (blockLength_ - blockOffset_ >= 4) {
        std::span<const std::uint8_t> rest(block_.data() + blockOffset_,
                                           blockLength_ - blockOffset_);
        std::uint16_t length = readUint16(rest, 2);
        if (rest.size() - 4 >= length) {
            record.type = readUint16(rest, 0);
            record.body = rest.subspan(4, length);
            record.position = position;
            blockOffset_ += 4 + static_cast<std::size_t>(length);
            return true;
        }
    }
    // The fast path has not moved the offset, so the header is read again from its start. The body
    // is gathered in `body_` because a refill would overwrite its first part in the block.
    std::array<std::uint8_t, 4> header{};
    if (!read(header.data(), header.size()))
        return false;
    std::uint16_t length = readUint16(header, 2);
    // The body grows to the longest record met, never past a record's 16-bit length.
    if (body_.size() < length)
        body_.resize(length);
    if (!read(body_.data(), length))
        return false;
    record.type = readUint16(header, 0);
    record.body = std::span<const std::uint8_t>(body_.data(), length);
    record.position = position;
    return true;
}

}  // namespace flatdoc::biff
