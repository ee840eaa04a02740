// Decoding characters: lines from the pieces of the text, 8-bit ones through their code page and
// 16-bit ones as UTF-16, with Word's control characters doing what they do in the default mode.

#include <algorithm>
#include <cstring>

#include "converter/document/coverageHint.h"
#include "converter/document/resultCodes.h"
#include "converter/document/utf8Text.h"
#include "converter/office/wordByteEffects.h"
#include "converter/office/wordPlainBytes.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc::word {

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// Reads the next chunk of the current piece, moving on to the next piece when it is used up;
// false at the end of the text. A 16-bit piece is read in whole units.
bool readPieceChunk(Document& document, WordReaderState& state)
{
    while (state.pieceIndex < state.pieces.size()) {
        const WordPiece& piece = state.pieces[state.pieceIndex];
        std::int64_t left = piece.length - state.pieceOffset;
        std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkSize));
        if (piece.wide)
            wanted &= ~std::size_t{1};
        std::size_t got = 0;
        if (piece.inserted >= 0)
            got = state.insertedTexts[static_cast<std::size_t>(piece.inserted)].copy(
                reinterpret_cast<char*>(state.chunk.data()), wanted,
                static_cast<std::size_t>(state.pieceOffset));
        else if (wanted > 0)
            got = state.map.read(*document.wordStream, piece.start + state.pieceOffset,
                                 state.chunk.data(), wanted);
        if (piece.wide)
            got &= ~std::size_t{1};
        if (got > 0) {
            state.pieceOffset += static_cast<std::int64_t>(got);
            state.chunkLength = got;
            state.chunkIndex = 0;
            return true;
        }
        // The piece is done, or its bytes lie past the stream: the next piece.
        ++state.pieceIndex;
        state.pieceOffset = 0;
        if (state.byteDecoder)
            state.byteDecoder->reset();
    }
    return false;
}

bool currentPieceIsWide(const WordReaderState& state)
{
    return state.pieceIndex < state.pieces.size() && state.pieces[state.pieceIndex].wide;
}

// Called after a 0xFE of an 8-bit piece: true when the piece's next byte is 0xFF, which is then
// taken too. As in the default mode, that byte may open the next chunk: it is then read on its
// own and the piece read on after it.
bool takeSkippedPairSecond(Document& document, WordReaderState& state)
{
    if (state.chunkIndex < state.chunkLength) {
        if (state.chunk[state.chunkIndex] != kSkippedPairSecond)
            return false;
        ++state.chunkIndex;
        return true;
    }
    const WordPiece& piece = state.pieces[state.pieceIndex];
    std::uint8_t next = 0;
    if (state.pieceOffset >= piece.length ||
        state.map.read(*document.wordStream, piece.start + state.pieceOffset, &next, 1) != 1 ||
        next != kSkippedPairSecond)
        return false;
    ++state.pieceOffset;
    return true;
}

// The next character of the text, kNoCharacter at its end. 8-bit text may need several bytes
// for one character (a double-byte code page), or give nothing for a byte it does not map.
char32_t nextCharacter(Document& document, WordReaderState& state)
{
    for (;;) {
        if (state.chunkIndex >= state.chunkLength && !readPieceChunk(document, state))
            return kNoCharacter;
        const std::uint8_t* bytes = state.chunk.data() + state.chunkIndex;
        if (currentPieceIsWide(state)) {
            state.chunkIndex += 2;
            return bytes[0] | (bytes[1] << 8);
        }
        std::uint8_t byte = bytes[0];
        ++state.chunkIndex;
        if (byte == kSkippedPairFirst && takeSkippedPairSecond(document, state))
            continue;  // the pair 0xFE 0xFF is passed over, as in the default mode
        if (byte < 0x80 && !state.byteDecoder->waitsForTrailByte())
            return byte;
        char32_t characters[2];
        std::size_t count = state.byteDecoder->decode(byte, characters);
        if (count > 0)
            return characters[0];  // a code page that gives two characters for one is not used
    }
}

enum class Taken { appended, lineFull, lineEnded };

// Appends a character as its effect says; a character that does not fit whole is kept for the
// next line.
Taken takeCharacter(WordReaderState& state, char32_t character, char* line, std::size_t& length)
{
    if (character < 0x20) {
        std::int16_t effect = kByteEffect[character];
        if (effect == kEndLine)
            return Taken::lineEnded;
        if (effect >= 0)
            line[length++] = static_cast<char>(effect);
        return length >= kMaxLineCharacters ? Taken::lineFull : Taken::appended;
    }
    const std::optional<char32_t> joined = state.surrogates.take(character);
    if (!joined)
        return Taken::appended;
    character = *joined;
    if (character == 0xFFFE || character == 0xFFFF)
        return Taken::appended;  // not characters
    char bytes[kMostUtf8Bytes];
    std::size_t size = encodeUtf8(character, bytes);
    if (length + size > kMaxLineCharacters) {
        state.carried = character;
        return Taken::lineFull;
    }
    std::copy(bytes, bytes + size, line + length);
    length += size;
    return length >= kMaxLineCharacters ? Taken::lineFull : Taken::appended;
}

// Takes the 8-bit bytes of the current chunk through the table, as far as the line goes, with
// the default mode's loop. Returns how the line stands when it stopped.
Taken takeNarrowRun(WordReaderState& state, char* line, std::size_t& length)
{
    const std::uint8_t* bytes = state.chunk.data();
    const WordNarrowEntry* table = state.narrowTable.data();
    std::size_t end = state.chunkLength;
    std::size_t index = copyPlainBytes<true>(bytes, state.chunkIndex, end, table, line, length);
    state.chunkIndex = index;
    if (length >= kMaxLineCharacters)
        return Taken::lineFull;
    if (index == end)
        return Taken::appended;
    // What is left for this byte: a line end, a 0xFE, or a character that does not fit.
    std::int16_t effect = kByteEffect[bytes[index]];
    if (effect == kEndLine) {
        state.chunkIndex = index + 1;
        return Taken::lineEnded;
    }
    if (effect != kMaybeSkippedPair)
        return Taken::lineFull;  // the character begins the next line
    if (index + 1 >= end)
        return Taken::appended;  // the byte after it decides: taken one by one
    if (bytes[index + 1] == kSkippedPairSecond) {
        state.chunkIndex = index + 2;
        return Taken::appended;
    }
    const WordNarrowEntry& entry = table[bytes[index]];
    if (length + entry.size > kMaxLineCharacters)
        return Taken::lineFull;
    std::memcpy(line + length, entry.bytes, entry.size);
    length += entry.size;
    state.chunkIndex = index + 1;
    return length >= kMaxLineCharacters ? Taken::lineFull : Taken::appended;
}

// Takes the characters of the current chunk, 16-bit units or ASCII bytes, while they are plain
// ones, as UTF-8, or control characters that give a byte or nothing, and the line is far from
// full: the same conversion for each, with nothing there for the fuzzer to follow. Returns the
// index of the first unit not taken (a line end, a surrogate, a non-character, a byte from 0x80
// up), which the caller takes on its own; `tookCharacter` tells whether a character that is not
// a control one was taken.
template <std::size_t kUnitBytes>
FLATDOC_UNGUIDED std::size_t copyPlainCharacters(const std::uint8_t* bytes, std::size_t index,
                                                 std::size_t end, char* line,
                                                 std::size_t& lineLength, bool& tookCharacter)
{
    std::size_t length = lineLength;
    for (; index + kUnitBytes <= end && length + kMostUtf8Bytes < kMaxLineCharacters;
         index += kUnitBytes) {
        char32_t unit = kUnitBytes == 2 ? bytes[index] | (bytes[index + 1] << 8) : bytes[index];
        if (unit < 0x20) {
            std::int16_t effect = kByteEffect[unit];
            if (effect >= 0)
                line[length++] = static_cast<char>(effect);
            else if (effect != kDrop)
                break;
            continue;
        }
        if (kUnitBytes == 1 ? unit >= 0x80
                            : isHighSurrogate(unit) || isLowSurrogate(unit) || unit >= 0xFFFE)
            break;
        tookCharacter = true;
        length += encodeUtf8(unit, line + length);
    }
    lineLength = length;
    return index;
}

// The plain characters at `index`, as copyPlainCharacters takes them; returns where it stopped.
template <std::size_t kUnitBytes>
std::size_t takePlainCharacters(WordReaderState& state, std::size_t index, char* line,
                                std::size_t& length)
{
    bool tookCharacter = false;
    index = copyPlainCharacters<kUnitBytes>(state.chunk.data(), index, state.chunkLength, line,
                                            length, tookCharacter);
    if (tookCharacter)
        state.surrogates.drop();  // dropped by any such character
    return index;
}

// Takes the 16-bit units of the current chunk as far as the line goes: plain characters (the
// bulk of most documents) a run at a time, every other unit as takeCharacter takes it.
Taken takeWideRun(WordReaderState& state, char* line, std::size_t& lineLength)
{
    const std::uint8_t* bytes = state.chunk.data();
    std::size_t end = state.chunkLength;
    std::size_t index = state.chunkIndex;
    std::size_t length = lineLength;
    Taken taken = Taken::appended;
    while (taken == Taken::appended && index + 1 < end) {
        index = takePlainCharacters<2>(state, index, line, length);
        if (index + 1 >= end)
            break;
        char32_t unit = bytes[index] | (bytes[index + 1] << 8);
        index += 2;
        taken = takeCharacter(state, unit, line, length);
    }
    state.chunkIndex = index;
    lineLength = length;
    return taken;
}

// Takes what a loop over the current chunk can take; the chunk's end and the bytes of
// double-byte code pages from 0x80 up are left to the character-by-character road.
Taken takeRun(WordReaderState& state, char* line, std::size_t& lineLength)
{
    if (state.chunkIndex >= state.chunkLength)
        return Taken::appended;
    if (currentPieceIsWide(state))
        return takeWideRun(state, line, lineLength);
    if (state.hasNarrowTable)
        return takeNarrowRun(state, line, lineLength);
    // A double-byte code page's ASCII needs no decoder while no lead byte waits for its trail.
    if (!state.byteDecoder->waitsForTrailByte())
        state.chunkIndex = takePlainCharacters<1>(state, state.chunkIndex, line, lineLength);
    return Taken::appended;
}

}  // namespace

void prepareNarrowTable(WordReaderState& state)
{
    state.hasNarrowTable = state.byteDecoder->isSingleByte();
    if (!state.hasNarrowTable)
        return;
    for (int byte = 0; byte < 256; ++byte) {
        WordNarrowEntry& entry = state.narrowTable[byte];
        std::int16_t effect = kByteEffect[byte];
        char32_t character = byte < 0x80 ? static_cast<char32_t>(byte)
                                         : state.byteDecoder->table()[byte];
        if (effect == kDrop || effect == kEndLine) {
            entry.effect = effect;
            continue;
        }
        if (byte < 0x20) {
            character = static_cast<char32_t>(effect);  // a space, "*" or "-"
        } else if (character == 0) {
            entry.effect = kDrop;  // a byte the code page does not map
            continue;
        }
        char bytes[kMostUtf8Bytes];
        std::size_t size = encodeUtf8(character, bytes);
        entry.effect = effect == kMaybeSkippedPair ? kMaybeSkippedPair : 0;
        entry.size = static_cast<std::uint8_t>(size);
        std::copy(bytes, bytes + size, entry.bytes);
    }
}

int readDecodedWordLine(Document& document, WordReaderState& state, char* line)
{
    std::size_t length = 0;
    Taken taken = Taken::appended;
    if (state.carried != 0) {
        char32_t carried = state.carried;
        state.carried = 0;
        taken = takeCharacter(state, carried, line, length);
    }
    while (taken == Taken::appended) {
        std::size_t before = state.chunkIndex;
        taken = takeRun(state, line, length);
        if (taken != Taken::appended || state.chunkIndex != before)
            continue;
        char32_t character = nextCharacter(document, state);
        if (character == kNoCharacter) {
            if (length == 0)
                return kFailed;  // no more lines
            break;
        }
        taken = takeCharacter(state, character, line, length);
    }
    line[length] = 0;
    return static_cast<int>(length);
}

}  // namespace flatdoc::word
