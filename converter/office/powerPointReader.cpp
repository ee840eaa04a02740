#include "converter/office/powerPointReader.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "converter/document/coverageHint.h"
#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/document/utf8Text.h"
#include "converter/office/cfbStream.h"
#include "converter/office/littleEndian.h"
#include "converter/office/powerPointContainers.h"
#include "converter/office/powerPointRecords.h"
#include "converter/office/powerPointSymbols.h"

namespace flatdoc {

using namespace powerpoint;

namespace {

// Decoding characters: the stream offsets of the objects that a later save of the deck replaced,
// and of its masters (findPersistObjects).
struct PersistObjects {
    std::vector<std::uint64_t> replaced;  // in order
    std::vector<std::uint64_t> masters;   // in order
};

struct PowerPointReaderState : ReaderState {
    std::uint32_t streamSize = 0;
    // Wider than the stream size, so that adding a hostile record length cannot wrap round.
    std::uint64_t consumed = 0;
    cfb::CompoundFileReader compoundFile;
    cfb::CompoundStreamBytes stream;
    // The stream a block at a time, with the few unread bytes of the block before.
    ByteWindow window{stream, kWindowSize, ByteWindow::Nul::isAByte};
    std::int32_t windowLength = 0;  // the window's length; negative: the failure of the last refill
    std::int64_t windowOffset = 0;
    ParserState parserState = ParserState::atRecordHeader;
    std::uint32_t recordRemaining = 0;
    bool decoding = false;              // text records are decoded and written as UTF-8
    unicode::SurrogateJoiner surrogates;  // holds a 16-bit character waiting for its low surrogate
    ContainerPath containers;           // decoding characters: where the record lies
    // Decoding characters: the symbol font that the deck's private-use characters are drawn in
    // (Wingdings when the deck names it, else Symbol when it names that).
    SymbolFont symbolFont = SymbolFont::none;
    // Decoding characters: the stream offsets of the objects that a later save replaced, which
    // are passed over, and of the masters, whose texts are left out.
    PersistObjects persistObjects;
};

struct RecordHeader {
    std::uint16_t versionAndInstance = 0;
    std::uint16_t type = 0;
    std::uint32_t length = 0;
};

// The line being collected in the caller's buffer.
struct LineWriter {
    char* line;
    std::size_t length = 0;

    // The line is kept ended by a NUL, so that it need not be cleared first.
    void append(const std::uint8_t* bytes, std::size_t count)
    {
        std::memcpy(line + length, bytes, count);
        length += count;
        line[length] = 0;
    }
    void append(std::uint8_t byte)
    {
        line[length++] = static_cast<char>(byte);
        line[length] = 0;
    }
    // A decoded character, whole: the line may end up to three bytes past the limit.
    void appendCharacter(char32_t character)
    {
        length += encodeUtf8(character, line + length);
        line[length] = 0;
    }
    bool empty() const { return length == 0; }
    bool full() const { return length >= kMaxLineCharacters; }
    // Each text record's line ends in a space, so that records never run together.
    int finish()
    {
        append(' ');
        return static_cast<int>(length);
    }
};

// A line's result, or nothing when the reader goes on with the next record.
using LineResult = std::optional<int>;

PowerPointReaderState* stateOf(Document& document)
{
    return dynamic_cast<PowerPointReaderState*>(document.readerState.get());
}

std::int64_t bytesInWindow(const PowerPointReaderState& state)
{
    return state.windowLength - state.windowOffset;
}

// Makes sure `needed` bytes (2 or 4) lie after windowOffset: the 1 to 3 unread bytes move to the
// front and the next block is read after them.
int refillWindow(Document& /*document*/, PowerPointReaderState& state, std::int64_t needed)
{
    if (state.windowLength < 0)
        return state.windowLength;
    std::int64_t carried = bytesInWindow(state);
    if (carried >= needed)
        return 0;
    state.window.dropBefore(static_cast<std::size_t>(state.windowOffset));
    state.windowOffset = 0;
    if (state.window.readMore() == 0 && state.stream.failure() < 0) {
        state.windowLength = state.stream.failure();
        return state.windowLength;
    }
    state.windowLength = static_cast<std::int32_t>(state.window.length());
    // A short block at the end of the file may not complete the field.
    if (state.windowLength < needed) {
        state.windowLength = kFailed;  // no window is left
        return kFailed;  // no more lines
    }
    return 0;
}

const std::uint8_t* windowCursor(const PowerPointReaderState& state)
{
    return reinterpret_cast<const std::uint8_t*>(state.window.bytes()) + state.windowOffset;
}

int readRecordHeader(Document& document, PowerPointReaderState& state, RecordHeader& header)
{
    if (int result = refillWindow(document, state, 4); result < 0)
        return result;
    std::span<const std::uint8_t> fields(windowCursor(state), 4);
    header.versionAndInstance = readUint16(fields, 0);
    header.type = readUint16(fields, 2);
    state.windowOffset += 4;
    state.consumed += 4;
    if (int result = refillWindow(document, state, 4); result < 0)
        return result;
    header.length = readUint32(std::span<const std::uint8_t>(windowCursor(state), 4), 0);
    state.recordRemaining = header.length;
    state.windowOffset += 4;
    state.consumed += 4;
    if (state.consumed >= state.streamSize)
        return kFailed;  // no more lines
    return refillWindow(document, state, 2);
}

// Decoding characters, a 16-bit unit is UTF-16: a surrogate pair gives one character, even
// across two lines; a lone surrogate and a zero unit give nothing.
void appendWideCharacter(PowerPointReaderState& state, LineWriter& line, char32_t unit)
{
    if (unit < 0x80 && unit != 0 && !state.surrogates.holdsHighSurrogate()) {
        line.append(static_cast<std::uint8_t>(unit));
        return;
    }
    const std::optional<char32_t> joined = state.surrogates.take(unit);
    if (!joined)
        return;
    char32_t character = *joined;
    // A symbol font's character gives nothing where no font draws it.
    if (isSymbolFontCharacter(character))
        character = symbolFontCharacter(state.symbolFont, character);
    if (character != 0)
        line.appendCharacter(character);
}

// The most bytes that one 16-bit character gives in the line: its low byte, or, decoding
// characters, the UTF-8 of a character below 0x10000.
constexpr std::int64_t kMostBytesPerWideCharacter[2] = {1, 3};

// Appends up to `count` 16-bit characters of `units`: each its low byte or, decoding characters,
// itself, nothing for a zero one; decoding stops at a surrogate, which needs its pair, and at a
// symbol font's character, which is looked up. Returns
// how many were taken. The same for every character: nothing there for the fuzzer to follow.
FLATDOC_UNGUIDED std::uint32_t appendPlainWideText(const std::uint8_t* units, std::uint32_t count,
                                                   bool decoding, LineWriter& line)
{
    std::uint32_t taken = 0;
    for (; taken < count; ++taken) {
        std::uint8_t low = units[2 * taken];
        if (!decoding) {
            line.line[line.length] = static_cast<char>(low);
            line.length += low != 0;
            continue;
        }
        char32_t unit = low | (units[2 * taken + 1] << 8);
        if (isHighSurrogate(unit) || isLowSurrogate(unit) || isSymbolFontCharacter(unit))
            break;
        if (unit != 0)
            line.length += encodeUtf8(unit, line.line + line.length);
    }
    line.line[line.length] = 0;
    return taken;
}

// How many whole characters lie in the window and the record, before the stream's last byte,
// with the line short of its limit: the checks that the record's loop makes after each character
// find nothing to do until the last of them.
std::uint32_t charactersBeforeAnyLimit(const PowerPointReaderState& state, const LineWriter& line)
{
    std::int64_t most = std::min<std::int64_t>(bytesInWindow(state), state.recordRemaining) / 2;
    std::int64_t beforeStreamEnd = (static_cast<std::int64_t>(state.streamSize) -
                                    static_cast<std::int64_t>(state.consumed) - 1) / 2;
    std::int64_t beforeLineLimit =
        (static_cast<std::int64_t>(kMaxLineCharacters) - static_cast<std::int64_t>(line.length) -
         1) / kMostBytesPerWideCharacter[state.decoding];
    most = std::min(most, std::min(beforeStreamEnd, beforeLineLimit));
    return most > 0 ? static_cast<std::uint32_t>(most) : 0;
}

// The text of a record of 16-bit characters: each character gives its low byte, or, decoding
// characters, the character itself. They are taken a run at a time, surrogates and the
// characters near a limit one by one.
LineResult copyWideText(Document& document, PowerPointReaderState& state, LineWriter& line)
{
    state.parserState = ParserState::insideWideText;
    while (state.recordRemaining > 0) {
        // A high surrogate waiting for its low one is taken up by the next character.
        std::uint32_t plain = 0;
        if (!state.surrogates.holdsHighSurrogate())
            plain = appendPlainWideText(windowCursor(state), charactersBeforeAnyLimit(state, line),
                                        state.decoding, line);
        if (plain > 0) {
            state.windowOffset += 2 * plain;
            state.consumed += 2 * plain;
            state.recordRemaining -= 2 * plain;
        } else {
            std::uint8_t low = *windowCursor(state);
            // The last byte of a record of odd length is half a character and is dropped.
            std::uint32_t taken = std::min<std::uint32_t>(2, state.recordRemaining);
            std::uint8_t high = taken == 2 ? windowCursor(state)[1] : 0;
            state.windowOffset += taken;
            state.consumed += taken;
            state.recordRemaining -= taken;
            // A character whose low byte is zero would end the line's string there and hide the
            // rest of the text, so it gives no byte.
            if (taken == 2 && state.decoding)
                appendWideCharacter(state, line, low | (high << 8));
            else if (taken == 2 && low != 0)
                line.append(low);
        }
        if (line.full())
            return state.recordRemaining > 0 ? static_cast<int>(line.length) : line.finish();
        if (state.consumed >= state.streamSize) {
            state.parserState = ParserState::atRecordHeader;
            return line.empty() ? kFailed : line.finish();
        }
        if (int result = refillWindow(document, state, 2); result < 0) {
            state.parserState = ParserState::atRecordHeader;
            return line.empty() ? result : line.finish();
        }
    }
    state.parserState = ParserState::atRecordHeader;
    if (line.empty())
        return std::nullopt;
    return line.finish();
}

// Decoding characters, 8-bit text is Latin-1: as many bytes of the window as fit in the line,
// each character whole; returns how many bytes were taken.
std::int64_t appendLatin1(const std::uint8_t* bytes, std::int64_t available, LineWriter& line)
{
    std::int64_t taken = 0;
    while (taken < available && !line.full()) {
        // A run of ASCII goes in one step, as far as the line's limit.
        std::int64_t run = taken;
        std::int64_t most = std::min<std::int64_t>(
            available, taken + static_cast<std::int64_t>(kMaxLineCharacters - line.length));
        while (run < most && bytes[run] < 0x80)
            ++run;
        if (run > taken) {
            line.append(bytes + taken, static_cast<std::size_t>(run - taken));
            taken = run;
            continue;
        }
        line.appendCharacter(bytes[taken++]);
    }
    return taken;
}

// The text of a record of 8-bit characters, copied a window's worth at a time.
LineResult copyByteText(Document& document, PowerPointReaderState& state, LineWriter& line)
{
    state.parserState = ParserState::atRecordHeader;
    while (state.recordRemaining > 0) {
        std::int64_t count = 0;
        if (state.decoding) {
            count = appendLatin1(windowCursor(state),
                                 std::min<std::int64_t>(state.recordRemaining, bytesInWindow(state)),
                                 line);
        } else {
            count = std::min<std::int64_t>(
                {state.recordRemaining, bytesInWindow(state),
                 static_cast<std::int64_t>(kMaxLineCharacters - line.length)});
            line.append(windowCursor(state), static_cast<std::size_t>(count));
        }
        state.windowOffset += count;
        state.consumed += static_cast<std::uint64_t>(count);
        state.recordRemaining -= static_cast<std::uint32_t>(count);
        if (line.full()) {
            if (state.recordRemaining == 0)
                return line.finish();
            state.parserState = ParserState::insideByteText;
            return static_cast<int>(line.length);
        }
        if (state.consumed >= state.streamSize)
            return line.empty() ? kFailed : line.finish();
        if (int result = refillWindow(document, state, 2); result < 0)
            return line.empty() ? result : line.finish();
    }
    if (line.empty())
        return std::nullopt;
    return line.finish();
}

// Passes over a record body by its length, reading blocks until the window holds its end.
LineResult skipRecord(Document& /*document*/, PowerPointReaderState& state, std::uint32_t length)
{
    state.windowOffset += length;
    state.consumed += length;
    state.parserState = ParserState::atRecordHeader;
    while (state.windowOffset >= state.windowLength) {
        state.windowOffset -= state.windowLength;
        state.window.dropBefore(state.window.length());
        const std::size_t read = state.window.readMore();
        const int result = read > 0 ? static_cast<int>(read) : state.stream.failure();
        state.windowLength = result;
        if (result < 0)
            return result;
        if (result == 0)
            return kFailed;  // no more lines
    }
    if (state.consumed < state.streamSize)
        return std::nullopt;
    return kFailed;  // no more lines
}

bool isTextRecord(std::uint16_t type)
{
    return type == kTextCharsAtom || type == kCString || type == kTextBytesAtom;
}

enum class RecordUse { asUsual, passOver, enter };

// Decoding characters: follows the containers, and tells the text that no person reads on a
// slide (see isReadText), which is passed over.
RecordUse followContainers(Document& document, PowerPointReaderState& state,
                           const RecordHeader& header)
{
    ContainerPath& containers = state.containers;
    std::uint64_t bodyStart = state.consumed;
    // A deck of this format, whose records were read: no text means an empty deck.
    if (header.type == kDocumentContainer && containers.innermost() == 0 &&
        header.versionAndInstance == kInstanceZeroContainer &&
        bodyStart + header.length <= state.streamSize)
        document.noFallBack = true;
    if (header.type == kNotesAtom && containers.innermost() == kNotesContainer &&
        header.length >= 4 && refillWindow(document, state, 4) == 0 &&
        isMasterIdentifier(readUint32(std::span<const std::uint8_t>(windowCursor(state), 4), 0)))
        containers.markInnermostAsMaster();  // the notes of a master: the notes master
    if (isTextRecord(header.type)) {
        std::size_t available = static_cast<std::size_t>(
            std::min<std::int64_t>({bytesInWindow(state), header.length, 2}));
        bool read = isReadText(containers, header.type, header.versionAndInstance >> 4,
                               std::span<const std::uint8_t>(windowCursor(state), available),
                               header.length);
        return read ? RecordUse::asUsual : RecordUse::passOver;
    }
    if (!entersAsContainer(containers, header.type, header.versionAndInstance))
        return RecordUse::asUsual;
    containers.open(header.type, bodyStart + header.length);
    return RecordUse::enter;
}

// Decoding characters: a font of the deck, of which only the name counts: a symbol font's
// name chooses the table of the deck's private-use characters.
LineResult readFontEntity(Document& document, PowerPointReaderState& state, std::uint32_t length)
{
    std::array<char16_t, kMostFaceNameUnits> name{};
    std::uint32_t units = 0;
    std::uint32_t taken = 0;
    bool ended = false;
    while (units < kMostFaceNameUnits && taken + 2 <= length &&
           state.consumed + 2 < state.streamSize) {
        if (int result = refillWindow(document, state, 2); result < 0)
            return result;
        char16_t unit = static_cast<char16_t>(
            readUint16(std::span<const std::uint8_t>(windowCursor(state), 2), 0));
        state.windowOffset += 2;
        state.consumed += 2;
        taken += 2;
        ended = ended || unit == 0;
        if (!ended)
            name[units] = unit;
        ++units;
    }
    std::size_t nameLength = 0;
    while (nameLength < units && name[nameLength] != 0)
        ++nameLength;
    SymbolFont font = symbolFontNamed(name.data(), nameLength);
    if (font == SymbolFont::wingdings ||
        (font == SymbolFont::symbol && state.symbolFont == SymbolFont::none))
        state.symbolFont = font;
    return skipRecord(document, state, length - taken);
}

LineResult readRecord(Document& document, PowerPointReaderState& state, LineWriter& line)
{
    if (int result = refillWindow(document, state, 2); result < 0)
        return result;
    RecordHeader header;
    if (state.parserState == ParserState::atRecordHeader) {
        std::uint64_t headerStart = state.consumed;
        if (state.decoding)
            state.containers.closeEndedBefore(headerStart);
        if (int result = readRecordHeader(document, state, header); result < 0)
            return result;
        if (state.decoding && state.containers.innermost() == 0 &&
            std::binary_search(state.persistObjects.replaced.begin(),
                               state.persistObjects.replaced.end(), headerStart))
            return skipRecord(document, state, header.length);
        bool atTop = state.decoding && state.containers.innermost() == 0;
        if (state.decoding && header.type == kFontEntityAtom)
            return readFontEntity(document, state, header.length);
        if (state.decoding) {
            RecordUse use = followContainers(document, state, header);
            if (use == RecordUse::passOver)
                return skipRecord(document, state, header.length);
            if (use == RecordUse::enter) {
                if (atTop && std::binary_search(state.persistObjects.masters.begin(),
                                                state.persistObjects.masters.end(), headerStart))
                    state.containers.markInnermostAsMaster();
                state.parserState = ParserState::atRecordHeader;
                return std::nullopt;
            }
        }
    }
    if (state.parserState == ParserState::insideWideText || header.type == kTextCharsAtom ||
        header.type == kCString)
        return copyWideText(document, state, line);
    if (state.parserState == ParserState::insideByteText || header.type == kTextBytesAtom)
        return copyByteText(document, state, line);
    // Only containers of instance 0 are entered; the others are skipped with all they hold.
    if (header.versionAndInstance == kInstanceZeroContainer) {
        state.parserState = ParserState::atRecordHeader;
        return std::nullopt;
    }
    return skipRecord(document, state, header.length);
}

// Reads the next four bytes of a record's body: false when the stream ends first.
bool readBodyUint32(Document& document, PowerPointReaderState& state, std::uint32_t& value)
{
    if (state.consumed + 4 > state.streamSize || refillWindow(document, state, 4) < 0)
        return false;
    value = readUint32(std::span<const std::uint8_t>(windowCursor(state), 4), 0);
    state.windowOffset += 4;
    state.consumed += 4;
    return true;
}

// Decoding characters: where a deck's objects lie, by the directories that each save adds. A deck
// saved by appending to it keeps the earlier forms of what it changed (slides, the document
// itself) in the stream: the places that no later directory keeps are those of replaced
// objects. The document's list of masters names the masters, a title master among them, which
// is a slide by its record.
PersistObjects findPersistObjects(Document& document)
{
    PowerPointReaderState pass;
    if (pass.stream.open(document, pass.compoundFile, kStreamName, pass.streamSize) != 0)
        return {};
    pass.window.readMore();
    pass.windowLength = static_cast<std::int32_t>(pass.window.length());
    std::map<std::uint32_t, std::uint64_t> latest;  // each object's place, by its number
    std::vector<std::uint64_t> places;
    std::vector<std::uint32_t> masterNumbers;
    std::uint64_t documentEnd = 0;
    std::uint64_t masterListEnd = 0;
    bool more = true;
    while (more && pass.consumed < pass.streamSize && pass.windowLength > 0) {
        RecordHeader header;
        bool atTop = pass.consumed >= documentEnd;
        bool inMasterList = pass.consumed < masterListEnd;
        if (readRecordHeader(document, pass, header) < 0)
            break;
        std::uint32_t left = header.length;
        bool container = (header.versionAndInstance & 0x000F) == 0x000F;
        if (atTop && container && header.type == kDocumentContainer) {
            documentEnd = pass.consumed + header.length;
            continue;  // into the document, for its list of masters
        }
        if (!atTop && container && header.type == kSlideList &&
            (header.versionAndInstance >> 4) == kMasterListInstance) {
            masterListEnd = pass.consumed + header.length;
            continue;
        }
        if (inMasterList && header.type == kSlidePersistAtom && left >= 4) {
            std::uint32_t number = 0;
            more = readBodyUint32(document, pass, number);
            left -= 4;
            masterNumbers.push_back(number);
        }
        while (atTop && header.type == kPersistDirectoryAtom && left >= 4 && more) {
            std::uint32_t entry = 0;
            more = readBodyUint32(document, pass, entry);
            left -= 4;
            std::uint32_t first = entry & 0xFFFFF;
            for (std::uint32_t index = 0; more && index < (entry >> 20) && left >= 4; ++index) {
                std::uint32_t place = 0;
                more = readBodyUint32(document, pass, place);
                left -= 4;
                latest[first + index] = place;
                places.push_back(place);
            }
        }
        more = more && !skipRecord(document, pass, left).has_value();
    }
    cfb::freeCompoundFileReader(pass.compoundFile);
    PersistObjects objects;
    std::vector<std::uint64_t> current;
    for (const auto& [number, place] : latest)
        current.push_back(place);
    std::sort(current.begin(), current.end());
    std::sort(places.begin(), places.end());
    std::set_difference(places.begin(), places.end(), current.begin(), current.end(),
                        std::back_inserter(objects.replaced));
    objects.replaced.erase(std::unique(objects.replaced.begin(), objects.replaced.end()),
                           objects.replaced.end());
    for (std::uint32_t number : masterNumbers)
        if (auto found = latest.find(number); found != latest.end())
            objects.masters.push_back(found->second);
    std::sort(objects.masters.begin(), objects.masters.end());
    return objects;
}

void releaseState(Document& document)
{
    if (auto* state = stateOf(document))
        cfb::freeCompoundFileReader(state->compoundFile);
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
}

}  // namespace

int startPowerPointReader(Document& document)
{
    auto owned = std::make_unique<PowerPointReaderState>();
    PowerPointReaderState& state = *owned;
    document.readerState = std::move(owned);
    if (!document.input) {
        releaseState(document);
        std::fputs(kCannotInitializeMessage, stderr);
        return kCompoundStreamUnavailable;
    }

    std::int32_t status = 0;
    document.converter = openConverter(kWindows1252Charset, status);
    if (conversionFailed(status)) {
        document.converter = nullptr;
        releaseState(document);
        std::fputs(kConverterOpenFailedMessage, stderr);
        return kConverterUnavailable;
    }

    state.streamSize = 0;
    state.decoding = decodesCharacters(document);
    state.consumed = 0;
    state.parserState = ParserState::atRecordHeader;
    int result = state.stream.open(document, state.compoundFile, kStreamName, state.streamSize);
    if (result == 0) {
        state.window.readMore();
        state.windowLength = static_cast<std::int32_t>(state.window.length());
    }
    state.windowOffset = 0;
    document.size = state.streamSize;
    if (result != 0) {
        releaseState(document);
        std::fputs(kCannotInitializeMessage, stderr);
        return kCompoundStreamUnavailable;
    }
    if (state.decoding) {
        // An encrypted deck keeps its summary in a stream of its own; its records are
        // unreadable without the password.
        if (cfb::hasStreamEntry(document, state.compoundFile, kEncryptedSummaryName)) {
            reportEncryptedInput(document.path);
            document.noFallBack = true;
            state.consumed = state.streamSize;
        } else {
            state.persistObjects = findPersistObjects(document);
        }
    }
    return 0;
}

int readPowerPointLine(Document& document, char* line)
{
    line[0] = 0;
    PowerPointReaderState* state = stateOf(document);
    if (!state || state->consumed >= state->streamSize || state->windowLength <= 0)
        return kFailed;  // no more lines
    LineWriter writer{line};
    for (;;) {
        if (LineResult result = readRecord(document, *state, writer))
            return *result;
    }
}

int closePowerPointReader(Document& document)
{
    releaseState(document);
    return 0;
}

}  // namespace flatdoc
