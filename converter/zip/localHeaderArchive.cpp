/*
 * Rebuilds a list of archive entries by stepping from one local header to the next, without using
 * the central directory. Each entry records where its data starts and how many bytes it takes, and
 * opening a part creates a reader over that range, either copying stored bytes or inflating them.
 * The same inflating reader also serves during the walk, to find the end of data whose size the
 * header leaves out. Readers are handed out through boundPart, which limits how far they may
 * expand.
 */
#include "converter/zip/localHeaderArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace flatdoc::zip {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kSizesAfterDataFlag = 0x0008;

std::uint16_t le16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a signed
// int when shifted by 24.
std::uint32_t le32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

struct LocalEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::int64_t dataOffset = 0;
    std::int64_t storedSize = 0;  // up to the end of the input when the header does not say
};

// Inflates a raw deflate stream that starts at `offset`, to the end of the stream or the input.
class InflatingPart : public PartReader {
public:
    InflatingPart(ByteStream& input, std::int64_t offset, std::int64_t storedSize)
        : input_(input), position_(offset), end_(offset + storedSize)
    {
        // Negative window bits tell zlib to expect raw deflate data without its own header and
        // checksum, which is how zip entries hold it.
        ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    }
    ~InflatingPart() override { inflateEnd(&stream_); }

    std::size_t read(void* destination, std::size_t count) override
    {
        if (!ok_ || ended_)
            return 0;
        stream_.next_out = static_cast<Bytef*>(destination);
        // zlib counts output in a 32-bit field, so a larger request is capped at 1 GB and simply
        // returns fewer bytes than asked for.
        stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0) {
                std::int64_t wanted = std::min<std::int64_t>(sizeof input_buffer_, end_ - position_);
                std::size_t got = wanted > 0 ? input_.readAt(position_, input_buffer_,
                                                             static_cast<std::size_t>(wanted))
                                             : 0;
                // Running out of input ends the part without an error, so a truncated archive
                // still gives the text inflated up to that point.
                if (got == 0) {
                    ended_ = true;
                    break;
                }
                position_ += static_cast<std::int64_t>(got);
                stream_.next_in = input_buffer_;
                stream_.avail_in = static_cast<uInt>(got);
            }
            int result = inflate(&stream_, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible, and the loop goes round to
            // fetch more input. Other errors end the part like a normal end of stream, and bytes
            // already written are still returned.
            if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) {
                ended_ = true;
                break;
            }
        }
        return static_cast<std::size_t>(stream_.next_out - static_cast<Bytef*>(destination));
    }

    // Where the deflate stream ended in the input (after reading it to its end).
    std::int64_t consumedUpTo() const { return position_ - stream_.avail_in; }

private:
    ByteStream& input_;
    z_stream stream_{};
    // The stream's next_in points into this buffer inside the object, so a part must stay at its
    // address once reading has begun.
    unsigned char input_buffer_[16384];
    std::int64_t position_;
    std::int64_t end_;
    bool ok_ = false;
    bool ended_ = false;
};

class StoredPart : public PartReader {
public:
    StoredPart(ByteStream& input, std::int64_t offset, std::int64_t size)
        : input_(input), position_(offset), end_(offset + size)
    {
    }

    std::size_t read(void* destination, std::size_t count) override
    {
        std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(count),
                                                     end_ - position_);
        if (wanted <= 0)
            return 0;
        std::size_t got = input_.readAt(position_, destination, static_cast<std::size_t>(wanted));
        position_ += static_cast<std::int64_t>(got);
        return got;
    }

private:
    ByteStream& input_;
    std::int64_t position_;
    std::int64_t end_;
};

// Borrows the input and the path, so both must outlive the archive, and the input must outlive the
// parts opened from it as well.
class LocalHeaderArchive : public Archive {
public:
    LocalHeaderArchive(ByteStream& input, std::vector<LocalEntry> entries, const char* path)
        : input_(input), entries_(std::move(entries)), path_(path)
    {
    }

    std::unique_ptr<PartReader> openPart(std::string_view name) override
    {
        const LocalEntry* entry = find(name);
        // An encrypted entry gives null just like a missing one; callers tell the two apart
        // through isEncrypted.
        if (!entry || (entry->flags & kEncryptedFlag))
            return nullptr;
        std::unique_ptr<PartReader> part;
        if (entry->method == kStored)
            part = std::make_unique<StoredPart>(input_, entry->dataOffset, entry->storedSize);
        else if (entry->method == kDeflated)
            part = std::make_unique<InflatingPart>(input_, entry->dataOffset, entry->storedSize);
        else
            return nullptr;
        return boundPart(std::move(part), static_cast<std::uint64_t>(entry->storedSize), name,
                         path_);
    }

    bool contains(std::string_view name) const override { return find(name) != nullptr; }
    bool isEncrypted(std::string_view name) const override
    {
        const LocalEntry* entry = find(name);
        return entry && (entry->flags & kEncryptedFlag);
    }

private:
    const LocalEntry* find(std::string_view name) const
    {
        // When a name occurs twice, the entry that comes first in the input wins.
        for (const LocalEntry& entry : entries_)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    ByteStream& input_;
    std::vector<LocalEntry> entries_;
    const char* path_;
};

}  // namespace

std::unique_ptr<Archive> openByLocalHeaders(ByteStream& input, const char* path)
{
    std::vector<LocalEntry> entries;
    std::int64_t offset = 0;
    std::int64_t size = input.size();
    while (offset + static_cast<std::int64_t>(kLocalHeaderSize) <= size) {
        unsigned char header[kLocalHeaderSize];
        // The walk ends at the first thing that is not a local header, normally the central
        // directory, and keeps the entries found so far.
        if (input.readAt(offset, header, sizeof header) != sizeof header ||
            le32(header) != kLocalHeaderSignature)
            break;
        LocalEntry entry;
        entry.flags = le16(header + 6);
        entry.method = le16(header + 8);
        std::uint32_t storedSize = le32(header + 18);
        std::uint16_t nameLength = le16(header + 26);
        std::uint16_t extraLength = le16(header + 28);
        entry.name.resize(nameLength);
        if (input.readAt(offset + kLocalHeaderSize, entry.name.data(), nameLength) != nameLength)
            break;
        entry.dataOffset = offset + static_cast<std::int64_t>(kLocalHeaderSize) + nameLength +
                           extraLength;
        if (entry.dataOffset > size)
            break;
        // The flag alone does not make the size unknown: a nonzero size in the header is used even
        // when the flag is set.
        bool sizeKnown = !(entry.flags & kSizesAfterDataFlag) || storedSize != 0;
        if (sizeKnown) {
            // In an archive cut short the last part is limited to the bytes present. A header that
            // claims 5000 bytes with 1200 left gives 1200, and the walk then stops at the end of
            // the input.
            entry.storedSize = std::min<std::int64_t>(storedSize, size - entry.dataOffset);
            offset = entry.dataOffset + entry.storedSize;
        } else if (entry.method == kDeflated) {
            // The size comes after the data: the deflate stream itself says where it ends.
            entry.storedSize = size - entry.dataOffset;
            // The data is inflated and thrown away here only to learn its length; opening the part
            // later inflates it again from the start.
            InflatingPart walk(input, entry.dataOffset, entry.storedSize);
            char discard[16384];
            while (walk.read(discard, sizeof discard) > 0) {
            }
            // The reader fetches input in blocks, so its end is the position read minus what zlib
            // left unused. The floor of one byte keeps the walk moving forward when nothing was
            // consumed.
            offset = std::max(walk.consumedUpTo(), entry.dataOffset + 1);
            entry.storedSize = offset - entry.dataOffset;
            // The data descriptor, with or without its signature.
            unsigned char signature[4] = {};
            input.readAt(offset, signature, 4);
            // The descriptor holds a checksum and two sizes of 4 bytes each, 12 in all, or 16 with
            // its signature. If the input ends here, the zeroed signature selects 12 and the loop
            // condition ends the walk.
            offset += le32(signature) == 0x08074b50 ? 16 : 12;
        } else {
            // Stored data does not mark its own end, so without a size the next header cannot be
            // found. This entry is dropped and the walk stops.
            break;
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return nullptr;
    return std::make_unique<LocalHeaderArchive>(input, std::move(entries), path);
}

}  // namespace flatdoc::zip
