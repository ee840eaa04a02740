#include "converter/office/wordReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "converter/document/resultCodes.h"
#include "converter/office/wordByteEffects.h"
#include "converter/office/wordConstants.h"
#include "converter/office/wordPlainBytes.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc {

using namespace word;

namespace {

WordReaderState* stateOf(Document& document)
{
    return dynamic_cast<WordReaderState*>(document.readerState.get());
}

std::int64_t textEnd(const Document& document, const WordReaderState& state)
{
    return state.textStart + std::max<std::int64_t>(document.size, 0);
}

// Reads the next chunk at the reading position, never past the end of the text range: false
// when it yields no byte.
bool readChunk(Document& document, WordReaderState& state)
{
    std::int64_t left = textEnd(document, state) - state.position;
    std::size_t wanted =
        left <= 0 ? 0 : std::min<std::size_t>(kChunkSize, static_cast<std::size_t>(left));
    state.chunkLength =
        state.map.read(*document.wordStream, state.position, state.chunk.data(), wanted);
    state.chunkIndex = 0;
    state.position += static_cast<std::int64_t>(state.chunkLength);
    return state.chunkLength > 0;
}

// True when the byte after the current one is 0xFF; it may lie in the next chunk, and is then
// read on its own, and passed over by moving the reading position past it.
bool nextIsSkippedPairSecond(Document& document, WordReaderState& state)
{
    if (state.chunkIndex + 1 < state.chunkLength)
        return state.chunk[state.chunkIndex + 1] == kSkippedPairSecond;
    std::int64_t after = state.position;
    std::uint8_t next = 0;
    if (after >= textEnd(document, state) ||
        state.map.read(*document.wordStream, after, &next, 1) != 1 || next != kSkippedPairSecond)
        return false;
    state.position = after + 1;
    return true;
}

// Takes the rest of the current chunk into the line: true when the line ended, with the chunk
// kept at the byte after the one that ended it. Decoding characters, a byte from 0x80 up gives
// its character in UTF-8 from the table of the file's code page, and a character that would
// pass the limit begins the next line instead.
template <bool kDecoding>
bool takeChunk(Document& document, WordReaderState& state, char* line, std::size_t& length)
{
    const std::uint8_t* bytes = state.chunk.data();
    std::size_t end = state.chunkLength;
    for (std::size_t index = state.chunkIndex; index < end; ++index) {
        index = copyPlainBytes<kDecoding>(bytes, index, end, state.narrowTable.data(), line,
                                          length);
        if (length >= kMaxLineCharacters) {
            state.chunkIndex = index;
            return true;
        }
        if (index == end)
            break;
        // What is left for this byte: a line end, a 0xFE, or a character that does not fit.
        std::uint8_t byte = bytes[index];
        std::int16_t effect = kByteEffect[byte];
        if (effect == kEndLine) {
            state.chunkIndex = index + 1;
            return true;
        }
        state.chunkIndex = index;
        if (effect != kMaybeSkippedPair)
            return true;  // the character begins the next line
        if (nextIsSkippedPairSecond(document, state)) {
            ++index;
        } else if (kDecoding) {
            const WordNarrowEntry& entry = state.narrowTable[byte];
            if (length + entry.size > kMaxLineCharacters)
                return true;  // its character begins the next line
            std::memcpy(line + length, entry.bytes, entry.size);
            length += entry.size;
        } else {
            line[length++] = static_cast<char>(byte);
        }
        if (length >= kMaxLineCharacters) {
            state.chunkIndex = index + 1;
            return true;
        }
    }
    state.chunkIndex = end;
    return false;
}

void releaseState(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    document.wordStream = nullptr;
}

// Decoding characters: the pieces of the piece table, each 8-bit one in Windows-1252; or, for a
// file without a usable one, the text range of the default mode as 8-bit text in the code page
// of the file's language, read by the default mode's loop with the code page's table.
void prepareDecoding(Document& document, WordReaderState& state, WordFileType type)
{
    if (type == WordFileType::compoundFile) {
        state.pieces = readWordPieceTable(*document.wordStream, state.map);
        if (!state.pieces.empty())
            state.pieces = arrangeWordStories(*document.wordStream, state.map,
                                              std::move(state.pieces), state.insertedTexts);
    }
    std::int32_t codePage = state.pieces.empty()
                                ? wordLanguageCodePage(*document.wordStream, state.map)
                                : kWindows1252CodePage;
    state.byteDecoder = CodePageDecoder::open(codePage);
    if (!state.byteDecoder)
        state.byteDecoder = CodePageDecoder::open(kWindows1252CodePage);
    if (!state.byteDecoder) {
        state.pieces.clear();  // read as the default mode reads
        return;
    }
    prepareNarrowTable(state);
    // A double-byte code page pairs its bytes: the text range is then read as one piece.
    if (state.pieces.empty() && !state.hasNarrowTable && document.size > 0)
        state.pieces.push_back(WordPiece{state.textStart, document.size, false, -1});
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
    if (decodesCharacters(document)) {
        // The text of a Word file, read to its end: when it holds none, the document is empty,
        // and a copy of its bytes would show only the file's tables.
        document.noFallBack = true;
        if (!stateOf(document)->encrypted)
            prepareDecoding(document, *stateOf(document), type);
    }
    return 0;
}

int readWordLine(Document& document, char* line)
{
    WordReaderState* state = stateOf(document);
    if (!state || !document.wordStream)
        return kFailed;  // no more lines
    if (!state->pieces.empty())
        return readDecodedWordLine(document, *state, line);
    // The chunk read for the previous line goes on where that line ended.
    if (state->chunkIndex >= state->chunkLength && !readChunk(document, *state))
        return kFailed;  // no more lines
    std::size_t length = 0;
    bool decoding = state->hasNarrowTable;
    while (decoding ? !takeChunk<true>(document, *state, line, length)
                    : !takeChunk<false>(document, *state, line, length)) {
        if (!readChunk(document, *state)) {
            if (length == 0)
                return kFailed;  // no more lines
            break;
        }
    }
    line[length] = 0;
    return static_cast<int>(length);
}

int closeWordReader(Document& document)
{
    releaseState(document);
    return 0;
}

}  // namespace flatdoc
