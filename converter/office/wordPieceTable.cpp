// Decoding characters: the piece table of a Word 97 or later document, which says where each run
// of the text lies and whether it is 8-bit or 16-bit, and the language code page of older files.

#include <algorithm>
#include <optional>

#include "converter/office/cfbDepot.h"
#include "converter/office/cfbDirectory.h"
#include "converter/office/cfbHeader.h"
#include "converter/office/littleEndian.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc::word {

namespace {

// File Information Block of Word 97 and later.
constexpr std::uint16_t kFibIdent = 0xA5EC;
constexpr std::size_t kFibVersion = 0x02;
constexpr std::uint16_t kFirstVersionWithPieceTable = 0x00C1;  // Word 97
constexpr std::size_t kFibLanguage = 0x06;
constexpr std::uint16_t kFibWhichTableStream = 0x0200;  // in the flags: "1Table", else "0Table"
constexpr std::size_t kFibShortCount = 0x20;   // 14 16-bit fields follow
constexpr std::size_t kFibLongCount = 0x3E;    // 22 32-bit fields follow
constexpr std::size_t kFibPairCount = 0x98;    // offset and length pairs that follow
constexpr std::size_t kFibClxOffset = 0x1A2;   // the 34th pair: where the Clx lies in the table
constexpr std::size_t kFibClxLength = 0x1A6;
constexpr std::size_t kFibSize = 0x1AA;

// The Clx: property runs (1), then the piece table (2).
constexpr std::uint8_t kClxPropertyRun = 0x01;
constexpr std::uint8_t kClxPieceTable = 0x02;
constexpr std::size_t kPieceDescriptorSize = 8;
constexpr std::uint32_t kCompressedFlag = 0x40000000;  // 8-bit text at half the offset
constexpr std::uint32_t kOffsetMask = 0x3FFFFFFF;
// A piece table larger than this is not a piece table.
constexpr std::uint32_t kMostClxBytes = 64 * 1024 * 1024;

std::optional<cfb::DirectoryEntry> findStreamEntry(ByteStream& file,
                                                   const cfb::CompoundFileHeader& header,
                                                   const cfb::BlockDepot& depot,
                                                   const char* name)
{
    auto chain = cfb::followChain(depot, header.directoryStart, cfb::chainLengthLimit(file.size()));
    if (!chain)
        return std::nullopt;
    std::array<std::uint8_t, cfb::kSectorSize> sector{};
    for (std::int32_t number : *chain) {
        std::size_t length = file.readAt(cfb::sectorOffset(number), sector.data(), sector.size());
        for (std::size_t at = 0; at + cfb::kDirectoryEntrySize <= length;
             at += cfb::kDirectoryEntrySize) {
            cfb::DirectoryEntry entry = cfb::parseDirectoryEntry(
                std::span<const std::uint8_t>(sector.data() + at, cfb::kDirectoryEntrySize));
            std::string_view wanted(name);
            if (entry.nameLength == 2 * (wanted.size() + 1) && cfb::entryNameBeginsWith(entry, wanted))
                return entry;
        }
    }
    return std::nullopt;
}

// Reads the table stream from an offset on, up to the end of the Clx.
class ClxReader {
public:
    ClxReader(ByteStream& file, const WordTextMap& table, std::int64_t offset, std::int64_t end)
        : file_(file), table_(table), offset_(offset), end_(end)
    {
    }

    // False when the bytes are not all there.
    bool read(std::uint8_t* destination, std::size_t count)
    {
        if (static_cast<std::int64_t>(count) > end_ - offset_)
            return false;
        std::size_t got = table_.read(file_, offset_, destination, count);
        offset_ += static_cast<std::int64_t>(got);
        return got == count;
    }
    template <typename Number>
    bool readNumber(Number& number)
    {
        std::array<std::uint8_t, sizeof(Number)> bytes{};
        if (!read(bytes.data(), bytes.size()))
            return false;
        number = sizeof(Number) == 2 ? static_cast<Number>(readUint16(bytes, 0))
                                     : static_cast<Number>(readUint32(bytes, 0));
        return true;
    }
    void skip(std::int64_t count) { offset_ += count; }
    std::int64_t offset() const { return offset_; }
    std::int64_t left() const { return end_ - offset_; }
    // Reads `count` bytes at `offset`, leaving the reading position where it was.
    bool readAt(std::int64_t offset, std::uint8_t* destination, std::size_t count)
    {
        std::int64_t kept = offset_;
        offset_ = offset;
        bool read = this->read(destination, count);
        offset_ = kept;
        return read;
    }

private:
    ByteStream& file_;
    const WordTextMap& table_;
    std::int64_t offset_;
    std::int64_t end_;
};

// The piece table is read a batch of pieces at a time, and the pieces are allocated only once
// the file is seen to hold the whole table: a length that it only claims costs nothing.
constexpr std::size_t kPiecesPerBatch = 4096;

// Pieces that claim more bytes than the whole file holds must name the same bytes again and
// again (a small file could name its one page a million times and fill the disk): such a table
// is not used, and the text range is read once instead. A few pieces that share a character, as
// real documents hold, stay well within the file.
std::vector<WordPiece> readPieces(ClxReader& clx, std::int64_t fileSize)
{
    std::uint8_t kind = 0;
    while (clx.read(&kind, 1) && kind == kClxPropertyRun) {
        std::uint16_t runLength = 0;
        if (!clx.readNumber(runLength))
            return {};
        clx.skip(runLength);
    }
    std::uint32_t length = 0;
    if (kind != kClxPieceTable || !clx.readNumber(length))
        return {};
    std::uint8_t last = 0;
    if (length > clx.left() || length < 4 + 4 + kPieceDescriptorSize ||
        !clx.readAt(clx.offset() + length - 1, &last, 1))
        return {};
    std::size_t count = (length - 4) / (4 + kPieceDescriptorSize);
    std::int64_t characterPositions = clx.offset();
    std::int64_t descriptors = characterPositions + 4 * static_cast<std::int64_t>(count + 1);
    std::vector<WordPiece> pieces;
    pieces.reserve(count);
    std::int64_t claimed = 0;
    std::vector<std::uint8_t> positions(4 * (kPiecesPerBatch + 1));
    std::vector<std::uint8_t> entries(kPieceDescriptorSize * kPiecesPerBatch);
    for (std::size_t first = 0; first < count; first += kPiecesPerBatch) {
        std::size_t batch = std::min(kPiecesPerBatch, count - first);
        if (!clx.readAt(characterPositions + 4 * static_cast<std::int64_t>(first),
                        positions.data(), 4 * (batch + 1)) ||
            !clx.readAt(descriptors + static_cast<std::int64_t>(kPieceDescriptorSize * first),
                        entries.data(), kPieceDescriptorSize * batch))
            return {};
        for (std::size_t index = 0; index < batch; ++index) {
            std::uint32_t begin = readUint32(positions, 4 * index);
            std::uint32_t end = readUint32(positions, 4 * (index + 1));
            if (end < begin)
                return {};  // characters out of order: not a piece table
            std::uint32_t offset = readUint32(entries, kPieceDescriptorSize * index + 2);
            WordPiece piece;
            piece.wide = (offset & kCompressedFlag) == 0;
            std::int64_t characters = end - begin;
            piece.start = piece.wide ? (offset & kOffsetMask) : (offset & kOffsetMask) / 2;
            piece.length = piece.wide ? 2 * characters : characters;
            claimed += piece.length;
            if (claimed > fileSize)
                return {};
            if (piece.length > 0)
                pieces.push_back(piece);
        }
    }
    return pieces;
}

std::array<std::uint8_t, kFibSize> readFib(ByteStream& file, const WordTextMap& wordStream,
                                           std::size_t& length)
{
    std::array<std::uint8_t, kFibSize> fib{};
    length = wordStream.read(file, 0, fib.data(), fib.size());
    return fib;
}

}  // namespace

std::vector<WordPiece> readWordPieceTable(ByteStream& file, const WordTextMap& wordStream)
{
    std::size_t fibLength = 0;
    std::array<std::uint8_t, kFibSize> fibBytes = readFib(file, wordStream, fibLength);
    std::span<const std::uint8_t> fib(fibBytes.data(), fibLength);
    if (fibLength < kFibSize || readUint16(fib, 0) != kFibIdent ||
        readUint16(fib, kFibVersion) < kFirstVersionWithPieceTable ||
        readUint16(fib, kFibShortCount) != 14 || readUint16(fib, kFibLongCount) != 22 ||
        readUint16(fib, kFibPairCount) < 34)
        return {};
    std::uint32_t clxOffset = readUint32(fib, kFibClxOffset);
    std::uint32_t clxLength = readUint32(fib, kFibClxLength);
    if (clxLength == 0 || clxLength > kMostClxBytes)
        return {};

    auto table = findWordTableStream(file, fib);
    if (!table || clxOffset > table->size || clxLength > table->size - clxOffset)
        return {};
    ClxReader clx(file, table->map, clxOffset, static_cast<std::int64_t>(clxOffset) + clxLength);
    return readPieces(clx, file.size());
}

std::int32_t wordLanguageCodePage(ByteStream& file, const WordTextMap& wordStream)
{
    std::size_t fibLength = 0;
    std::array<std::uint8_t, kFibSize> fibBytes = readFib(file, wordStream, fibLength);
    std::uint16_t language = readUint16(std::span<const std::uint8_t>(fibBytes.data(), fibLength),
                                        kFibLanguage);
    // The code page that Windows gives each language's 8-bit text, by primary language.
    switch (language & 0x3FF) {
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x40: case 0x44:
    case 0x50:
        return 1251;
    case 0x1A:  // Croatian and Serbian: Cyrillic only for Serbian in Cyrillic letters
        return language == 0x0C1A ? 1251 : 1250;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
        return 1250;
    case 0x08:
        return 1253;
    case 0x1F: case 0x2C: case 0x43:
        return 1254;
    case 0x0D:
        return 1255;
    case 0x01: case 0x20: case 0x29:
        return 1256;
    case 0x25: case 0x26: case 0x27:
        return 1257;
    case 0x2A:
        return 1258;
    case 0x1E:
        return 874;
    case 0x11:
        return 932;
    case 0x12:
        return 949;
    case 0x04:  // Chinese: traditional characters in Taiwan, Hong Kong and Macao
        return language == 0x0804 || language == 0x1004 ? 936 : 950;
    default:
        return kWindows1252CodePage;
    }
}

std::optional<WordTableStream> findWordTableStream(ByteStream& file,
                                                   std::span<const std::uint8_t> fib)
{
    std::array<std::uint8_t, cfb::kSectorSize> headerBytes{};
    std::span<const std::uint8_t> headerSpan(headerBytes.data(),
                                             file.readAt(0, headerBytes.data(), headerBytes.size()));
    cfb::CompoundFileHeader header = cfb::parseCompoundFileHeader(headerSpan);
    cfb::BlockDepot depot = cfb::loadBlockDepot(file, header);
    const char* tableName =
        readUint16(fib, kFibFlags) & kFibWhichTableStream ? "1Table" : "0Table";
    auto entry = findStreamEntry(file, header, depot, tableName);
    if (!entry)
        return std::nullopt;
    return WordTableStream{mapWordStream(file, headerSpan, entry->startSector, entry->streamSize),
                           static_cast<std::int64_t>(entry->streamSize)};
}

}  // namespace flatdoc::word
