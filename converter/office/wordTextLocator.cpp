#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "../core/resultCodes.h"
#include "cfbDepot.h"
#include "cfbHeader.h"
#include "littleEndian.h"
#include "wordConstants.h"
#include "wordReaderState.h"

namespace flatdoc::word {

namespace {

WordReaderState& stateOf(Document& document)
{
    return static_cast<WordReaderState&>(*document.readerState);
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
        std::size_t length = windowStart < 0 ? 0 : file.readAt(windowStart, window.data(),
                                                               window.size());
        if (length <= kScanViewSize)
            return std::nullopt;
        std::size_t lastOffset = length - kScanViewSize;
        for (auto offset = static_cast<std::size_t>(nextExamined - windowStart);
             offset <= lastOffset; ++offset)
            if (spellsWordDocument(window.data() + offset))
                return windowStart + static_cast<std::int64_t>(offset);
        nextExamined = windowStart + static_cast<std::int64_t>(lastOffset) + 1;
        windowStart += static_cast<std::int64_t>(length - kScanViewSize);
    }
}

// The stream's sectors through the block depot when its chain can be followed; otherwise the
// sectors are taken to be consecutive from the first.
WordTextMap mapWordStream(ByteStream& file, std::span<const std::uint8_t> header,
                          std::int32_t firstSector, std::uint32_t streamSize)
{
    if (streamSize >= cfb::kMiniStreamCutoff) {
        cfb::BlockDepot depot = cfb::loadBlockDepot(file, cfb::parseCompoundFileHeader(header));
        auto chain = cfb::followChain(depot, firstSector, cfb::chainLengthLimit(file.size()));
        if (chain && !chain->empty())
            return WordTextMap::chained(std::move(*chain));
    }
    return WordTextMap::consecutive((static_cast<std::int64_t>(firstSector) + 1) *
                                    cfb::kSectorSize);
}

// An end offset below the start gives no text rather than a failed start.
std::int32_t textLength(std::span<const std::uint8_t> fib)
{
    std::int64_t length = static_cast<std::int64_t>(readInt32(fib, kFibTextEnd)) -
                          readInt32(fib, kFibTextStart);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, INT32_MAX));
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
    if (type != WordFileType::notWord)
        stream.seek(0);
    return type;
}

int locatePlainWordText(Document& document)
{
    WordReaderState& state = stateOf(document);
    std::array<std::uint8_t, kFibReadSize> fib{};
    std::size_t length = document.wordStream->readAt(0, fib.data(), fib.size());
    std::span<const std::uint8_t> fields(fib.data(), length);
    state.map = WordTextMap::consecutive(0);
    state.textStart = readInt32(fields, kFibTextStart);
    state.position = state.textStart;
    return textLength(fields);
}

int locateWordText(Document& document)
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
    state.map = mapWordStream(file, header, readInt32(fields, cfb::kEntryStartSector),
                              readUint32(fields, cfb::kEntryStreamSize));

    std::array<std::uint8_t, kFibReadSize> fibBytes{};
    std::span<const std::uint8_t> fib(fibBytes.data(),
                                      state.map.read(file, 0, fibBytes.data(), fibBytes.size()));
    if (std::int16_t charset = readInt16(fib, kFibCharsetCode); charset != 0)
        std::fprintf(stderr, kNonStandardCharsetFormat, charset);
    if (readUint16(fib, kFibFlags) & kFibEncryptedFlag) {
        std::fputs(kEncryptedMessage, stderr);
        return kEncrypted;
    }
    state.textStart = readInt32(fib, kFibTextStart);
    state.position = state.textStart;
    return textLength(fib);
}

}  // namespace flatdoc::word
