#include "wordReader.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "../document/resultCodes.h"
#include "wordConstants.h"
#include "wordReaderState.h"

namespace flatdoc {

using namespace word;

namespace {

WordReaderState* stateOf(Document& document)
{
    return dynamic_cast<WordReaderState*>(document.readerState.get());
}

enum class ByteEffect { append, appendSpace, appendStar, appendHyphen, endLine, drop };

ByteEffect effectOf(std::uint8_t byte)
{
    switch (byte) {
    case kFootnoteReference:
        return ByteEffect::appendStar;
    // A cell end, a tab and a page or section break all stand between two words, so each gives
    // a space; only paragraph marks and manual line breaks end the line.
    case kCellOrRowEnd:
    case kTab:
    case kPageOrSectionBreak:
        return ByteEffect::appendSpace;
    case kParagraphMark:
    case kLineBreak:
        return ByteEffect::endLine;
    case kNonBreakingHyphen:
    case kOptionalHyphen:
        return ByteEffect::appendHyphen;
    default:
        return byte < kFirstPrintable ? ByteEffect::drop : ByteEffect::append;
    }
}

// The line being collected; it never holds more than kMaxLineCharacters characters.
struct WordLine {
    char* text;
    std::size_t length = 0;
    void append(std::uint8_t byte) { text[length++] = static_cast<char>(byte); }
    bool full() const { return length >= kMaxLineCharacters; }
};

// One chunk of the text, read at `start`, never past the end of the text range.
struct Chunk {
    std::array<std::uint8_t, kChunkSize> bytes{};
    std::int64_t start = 0;
    std::size_t length = 0;
};

std::int64_t textEnd(const Document& document, const WordReaderState& state)
{
    return state.textStart + std::max<std::int64_t>(document.size, 0);
}

void readChunk(Document& document, WordReaderState& state, Chunk& chunk)
{
    chunk.start = state.position;
    std::int64_t left = textEnd(document, state) - state.position;
    std::size_t wanted = left <= 0 ? 0 : std::min<std::size_t>(kChunkSize,
                                                               static_cast<std::size_t>(left));
    chunk.length = state.map.read(*document.wordStream, chunk.start, chunk.bytes.data(), wanted);
    state.position = chunk.start + static_cast<std::int64_t>(chunk.length);
}

// True when the byte after chunk index `index` is 0xFF; it may lie in the next chunk, and is then
// read on its own, and passed over by moving the reading position past it.
bool isSkippedPair(Document& document, WordReaderState& state, const Chunk& chunk,
                   std::size_t index)
{
    if (index + 1 < chunk.length)
        return chunk.bytes[index + 1] == kSkippedPairSecond;
    std::int64_t after = chunk.start + static_cast<std::int64_t>(chunk.length);
    std::uint8_t next = 0;
    if (after >= textEnd(document, state) ||
        state.map.read(*document.wordStream, after, &next, 1) != 1 || next != kSkippedPairSecond)
        return false;
    state.position = after + 1;
    return true;
}

void applyEffect(ByteEffect effect, std::uint8_t byte, WordLine& line)
{
    switch (effect) {
    case ByteEffect::append:
        line.append(byte);
        break;
    case ByteEffect::appendSpace:
        line.append(' ');
        break;
    case ByteEffect::appendStar:
        line.append('*');
        break;
    case ByteEffect::appendHyphen:
        line.append('-');
        break;
    case ByteEffect::endLine:
    case ByteEffect::drop:
        break;
    }
}

// Takes the chunk's bytes into the line: true when the line ended, with the reading position
// moved back to the byte after the one that ended it.
bool takeChunk(Document& document, WordReaderState& state, const Chunk& chunk, WordLine& line)
{
    for (std::size_t index = 0; index < chunk.length; ++index) {
        std::uint8_t byte = chunk.bytes[index];
        bool ended = false;
        if (byte == kSkippedPairFirst && isSkippedPair(document, state, chunk, index)) {
            ++index;
        } else {
            ByteEffect effect = effectOf(byte);
            applyEffect(effect, byte, line);
            ended = effect == ByteEffect::endLine;
        }
        if (ended || line.full()) {
            state.position = std::min(chunk.start + static_cast<std::int64_t>(index) + 1,
                                      textEnd(document, state));
            return true;
        }
    }
    return false;
}

void releaseState(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    document.wordStream = nullptr;
}

}  // namespace

int startWordReader(Document& document)
{
    document.readerState = std::make_unique<WordReaderState>();
    document.wordStream = document.input;
    WordFileType type =
        document.wordStream ? identifyWordFile(*document.wordStream) : WordFileType::notWord;
    if (type == WordFileType::notWord) {
        std::fputs(kNotWordFormatMessage, stderr);
        return kWrongFormat;
    }
    if (type == WordFileType::plainWord) {
        document.size = locatePlainWordText(document);
    } else {
        std::int64_t length = locateWordText(document);
        if (length < 0)
            return static_cast<int>(length);
        document.size = length;
    }

    std::int32_t status = 0;
    document.converter = openConverter(kWindows1252Charset, status);
    if (conversionFailed(status)) {
        document.converter = nullptr;
        std::fputs(kConverterOpenFailedMessage, stderr);
        return kConverterUnavailable;
    }
    return 0;
}

int readWordLine(Document& document, char* line)
{
    WordReaderState* state = stateOf(document);
    if (!state || !document.wordStream)
        return kEndOfData;
    WordLine collected{line};
    Chunk chunk;
    readChunk(document, *state, chunk);
    if (chunk.length == 0)
        return kEndOfData;
    while (!takeChunk(document, *state, chunk, collected)) {
        readChunk(document, *state, chunk);
        if (chunk.length == 0) {
            if (collected.length == 0)
                return kEndOfData;
            break;
        }
    }
    collected.text[collected.length] = 0;
    return static_cast<int>(collected.length);
}

int closeWordReader(Document& document)
{
    releaseState(document);
    return 0;
}

}  // namespace flatdoc
