/*
 * Finds where a Word document's text begins and how long it is, and leaves the answer in the
 * document's reader state. A file is first recognised by its opening bytes. A plain file's header
 * is then read straight from offset 0, while in a compound file the code scans for the stream's
 * directory entry, maps the stream's blocks to file offsets and reads the header through that map.
 * Both locating functions set the map, the text start and the read position when they succeed, and
 * return the text length, or in some cases a result code.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/office/cfbDepot.h"
#include "converter/office/cfbDirectory.h"
#include "converter/office/cfbMiniStream.h"
#include "converter/office/cfbHeader.h"
#include "converter/office/littleEndian.h"
#include "converter/office/wordConstants.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc::word {

namespace {

// The cast is unchecked, so the document must already hold a WordReaderState before either
// locating function is called.
WordReaderState& stateOf(Document& document)
{
    return static_cast<WordReaderState&>(*document.readerState);
}

// The root entry, which holds the mini stream's first sector: the directory's first entry.
std::optional<cfb::DirectoryEntry> findRootEntry(ByteStream& file, std::int32_t directoryStart)
{
    std::array<std::uint8_t, cfb::kDirectoryEntrySize> bytes{};
    std::size_t length = file.readAt(cfb::sectorOffset(directoryStart), bytes.data(), bytes.size());
    cfb::DirectoryEntry entry =
        cfb::parseDirectoryEntry(std::span<const std::uint8_t>(bytes.data(), length));
    // A first entry with another name gives no result, which sends mapWordStream to its
    // consecutive fallback for a small stream.
    if (!cfb::entryNameBeginsWith(entry, cfb::kRootEntryName))
        return std::nullopt;
    return entry;
}

// True when the low bytes of twelve UTF-16 characters from `view` spell "WordDocument".
bool spellsWordDocument(const std::uint8_t* view)
{
    for (std::size_t i = 0; i < kWordStreamNameLength; ++i)
        if (view[2 * i] != static_cast<std::uint8_t>(kWordStreamName[i]))
            return false;
    return true;
}

// Scans the file byte by byte from `from` for the entry name, in windows that overlap so that a
// name across two windows is still found. The file offset of the match, if any.
std::optional<std::int64_t> scanForWordDocumentEntry(ByteStream& file, std::int64_t from)
{
    std::array<std::uint8_t, kScanWindowSize> window{};
    std::int64_t windowStart = from;
    std::int64_t nextExamined = from;
    for (;;) {
        // A negative start, which a directory sector below -1 produces, counts as nothing read and
        // ends the scan without a match.
        std::size_t length = windowStart < 0 ? 0 : file.readAt(windowStart, window.data(),
                                                               window.size());
        // Beyond this check at least one byte more than a view was read, so the window advances on
        // each pass and the loop must end.
        if (length <= kScanViewSize)
            return std::nullopt;
        std::size_t lastOffset = length - kScanViewSize;
        // Only an offset holding the name's first letter can match: memchr finds the next one.
        for (auto offset = static_cast<std::size_t>(nextExamined - windowStart);
             offset <= lastOffset; ++offset) {
            // The search stops at lastOffset, the last place where a whole view still fits in the
            // bytes read. A name cut off there is met again in the next window.
            const void* letter =
                std::memchr(window.data() + offset, kWordStreamName[0], lastOffset + 1 - offset);
            if (!letter)
                break;
            offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(letter) -
                                              window.data());
            if (spellsWordDocument(window.data() + offset))
                return windowStart + static_cast<std::int64_t>(offset);
        }
        // The next window starts at this one's lastOffset, which has already been tested, so the
        // search resumes one byte later. If 100 bytes were read and a view took 24, lastOffset
        // would be 76: the window moves on by 76 and the search begins at its offset 1.
        nextExamined = windowStart + static_cast<std::int64_t>(lastOffset) + 1;
        windowStart += static_cast<std::int64_t>(length - kScanViewSize);
    }
}

}  // namespace

// The stream's size decides how `first` is read: from the cutoff upwards it is a sector number,
// below it a small block number within the mini stream. An empty or broken chain is not an error
// but falls through to the consecutive map.
WordTextMap mapWordStream(ByteStream& file, std::span<const std::uint8_t> headerBytes,
                          std::int32_t first, std::uint32_t streamSize)
{
    cfb::CompoundFileHeader header = cfb::parseCompoundFileHeader(headerBytes);
    cfb::BlockDepot depot = cfb::loadBlockDepot(file, header);
    std::vector<std::int64_t> offsets;
    if (streamSize >= cfb::kMiniStreamCutoff) {
        auto chain = cfb::followChain(depot, first, cfb::chainLengthLimit(file.size()));
        if (chain && !chain->empty()) {
            for (std::int32_t sector : *chain)
                offsets.push_back(cfb::sectorOffset(sector));
            return WordTextMap::chained(std::move(offsets), cfb::kSectorSize);
        }
    } else if (auto root = findRootEntry(file, header.directoryStart)) {
        // Small blocks lie inside the mini stream, itself a chain of sectors starting at the root
        // entry's start sector, so it must be loaded before a block number can become a file
        // offset.
        cfb::MiniStream miniStream =
            cfb::loadMiniStream(file, depot, root->startSector, header.smallDepotStart);
        auto chain = cfb::followSmallChain(miniStream, first);
        if (chain && !chain->empty()) {
            for (std::int32_t block : *chain)
                offsets.push_back(cfb::smallBlockOffset(miniStream, block));
            return WordTextMap::chained(std::move(offsets), cfb::kSmallBlockSize);
        }
    }
    // Sector numbers start after the header, which takes one sector's room, so sector 3 begins at
    // four sector sizes. Widening before the addition keeps a large number from overflowing.
    return WordTextMap::consecutive((static_cast<std::int64_t>(first) + 1) * cfb::kSectorSize);
}

namespace {

// An end offset below the start gives no text rather than a failed start. The offsets are
// unsigned: text past 2 GiB is still text.
std::int64_t textLength(std::span<const std::uint8_t> fib)
{
    // The first operand is widened so that the subtraction is signed: a start of 1536 with an end
    // of 1000 gives -464, which becomes 0 below, not a huge unsigned length.
    std::int64_t length = static_cast<std::int64_t>(readUint32(fib, kFibTextEnd)) -
                          readUint32(fib, kFibTextStart);
    return std::max<std::int64_t>(length, 0);
}

}  // namespace

WordFileType identifyWordFile(ByteStream& stream)
{
    std::array<std::uint8_t, kSignatureProbeSize> probe{};
    std::size_t length = stream.readAt(0, probe.data(), probe.size());
    if (length < probe.size()) {
        std::fputs(kNotWordFileMessage, stderr);
        return WordFileType::notWord;
    }
    WordFileType type = WordFileType::notWord;
    if (probe[0] == kPlainWordSignature[0] && probe[1] == kPlainWordSignature[1])
        type = WordFileType::plainWord;
    else if (cfb::hasCompoundFileSignature(probe))
        type = WordFileType::compoundFile;
    // Only a recognised file is rewound; the message above is printed for a file too short to
    // probe, not for an unknown signature.
    if (type != WordFileType::notWord)
        stream.seek(0);
    return type;
}

std::int64_t locatePlainWordText(Document& document)
{
    WordReaderState& state = stateOf(document);
    std::array<std::uint8_t, kFibReadSize> fib{};
    std::size_t length = document.wordStream->readAt(0, fib.data(), fib.size());
    std::span<const std::uint8_t> fields(fib.data(), length);
    // With base 0, stream offsets and file offsets are the same here.
    state.map = WordTextMap::consecutive(0);
    state.textStart = readUint32(fields, kFibTextStart);
    state.position = state.textStart;
    return textLength(fields);
}

std::int64_t locateWordText(Document& document)
{
    WordReaderState& state = stateOf(document);
    ByteStream& file = *document.wordStream;
    std::array<std::uint8_t, kHeaderProbeSize> probe{};
    std::span<const std::uint8_t> header(probe.data(), file.readAt(0, probe.data(), probe.size()));
    std::int32_t directoryStart = readInt32(header, cfb::kHeaderDirectoryStart);

    auto entryOffset = scanForWordDocumentEntry(
        file, (static_cast<std::int64_t>(directoryStart) + 1) * cfb::kSectorSize);
    if (!entryOffset) {
        std::fputs(kNoWordDocumentEntryMessage, stderr);
        return kNoWordDocumentEntry;
    }
    std::array<std::uint8_t, cfb::kDirectoryEntrySize> entry{};
    std::span<const std::uint8_t> fields(entry.data(),
                                         file.readAt(*entryOffset, entry.data(), entry.size()));
    // The map must be set before the header is read, since the read below goes through it.
    state.map = mapWordStream(file, header, readInt32(fields, cfb::kEntryStartSector),
                              readUint32(fields, cfb::kEntryStreamSize));

    std::array<std::uint8_t, kFibReadSize> fibBytes{};
    std::span<const std::uint8_t> fib(fibBytes.data(),
                                      state.map.read(file, 0, fibBytes.data(), fibBytes.size()));
    // An unusual character set is only reported; reading goes on.
    if (std::int16_t charset = readInt16(fib, kFibCharsetCode); charset != 0)
        std::fprintf(stderr, kNonStandardCharsetFormat, charset);
    if (readUint16(fib, kFibFlags) & kFibEncryptedFlag) {
        // Decoding characters, the document is read as one without text: nothing of it can be
        // read without its password, and a copy of its bytes would be noise.
        if (decodesCharacters(document)) {
            reportEncryptedInput(document.path);
            state.encrypted = true;
            return 0;
        }
        std::fputs(kEncryptedMessage, stderr);
        return kEncrypted;
    }
    // This offset counts from the start of the Word stream, not of the file, so it has to go
    // through state.map to reach the text.
    state.textStart = readUint32(fib, kFibTextStart);
    state.position = state.textStart;
    return textLength(fib);
}

}  // namespace flatdoc::word
