// Reading control words and control symbols: the one place where the bytes after a backslash of
// the RTF stream are taken apart.

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "converter/document/coverageHint.h"
#include "converter/rtf/rtfControlWords.h"
#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

namespace {

constexpr bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

int hexDigitValue(unsigned char byte)
{
    if (isDigit(byte))
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

// Consumes the next byte when it is a hexadecimal digit; -1 (nothing consumed) otherwise.
int takeHexDigit(Document& document)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return -1;
    int digit = hexDigitValue(currentRtfByte(state));
    if (digit >= 0)
        advanceRtfInput(document);
    return digit;
}

}  // namespace

// An escape without two hexadecimal digits gives no byte, and the first byte that is not a digit
// stays in the input: a brace or backslash that follows a broken escape keeps its meaning, so one
// bad escape cannot swallow the end of a group.
int readRtfHexEscape(Document& document)
{
    advanceRtfInput(document);
    int high = takeHexDigit(document);
    if (high < 0)
        return -1;
    int low = takeHexDigit(document);
    if (low < 0)
        return -1;
    return high * 16 + low;
}

namespace {

// The classes of bytes that a control word is read in runs of.
constexpr std::array<unsigned char, 256> kLetterBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = isRtfLetter(static_cast<unsigned char>(byte));
    return table;
}();
constexpr std::array<unsigned char, 256> kDigitBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = isDigit(static_cast<unsigned char>(byte));
    return table;
}();

// Where the run of bytes of a class that begins at `from` ends in block[from, length). The run
// is all one kind: what it means is decided once for the whole run, by the caller.
FLATDOC_UNGUIDED std::int32_t endOfRun(const unsigned char* block, std::int32_t from,
                                       std::int32_t length, const unsigned char* inClass)
{
    while (from < length && inClass[block[from]])
        ++from;
    return from;
}

// Hands the run of bytes of a class at the reading position to `take` (its first byte and its
// length), a block at a time, and leaves the position on the first byte after it.
template <typename Take>
void readRun(Document& document, const unsigned char* inClass, Take take)
{
    RtfReaderState& state = rtfState(document);
    while (!rtfInputExhausted(state)) {
        std::int32_t from = state.position;
        std::int32_t end = endOfRun(state.block, from, state.blockLength, inClass);
        take(state.block + from, end - from);
        if (end < state.blockLength) {
            state.position = end;
            return;
        }
        // The run reaches the block's end: stepping onto its last byte and advancing reads on.
        state.position = end - 1;
        advanceRtfInput(document);
    }
}

void keepLetters(RtfControlWord& word, const unsigned char* letters, std::int32_t count)
{
    std::size_t kept = std::min(word.letterCount, kRtfWordBufferSize - 1);
    std::size_t room = kRtfWordBufferSize - 1 - kept;
    std::memcpy(word.letters + kept, letters, std::min(room, static_cast<std::size_t>(count)));
    word.letterCount += static_cast<std::size_t>(count);
}

// `digitCount` digits were taken before these.
void takeDigits(RtfControlWord& word, std::size_t& digitCount, const unsigned char* digits,
                std::int32_t count)
{
    if (count == 0)
        return;
    word.hasParameter = true;
    auto taken =
        std::min(static_cast<std::size_t>(count), kRtfParameterBufferSize - 1 - digitCount);
    for (std::size_t index = 0; index < taken; ++index)
        word.value = word.value * 10 + (digits[index] - '0');
    digitCount += taken;
}

// Most words lie whole in the block and have no sign: their letters and digits are taken in one
// go. False, with nothing consumed, for any other word.
bool readWordWithinBlock(RtfReaderState& state, RtfControlWord& word)
{
    const unsigned char* block = state.block;
    std::int32_t lettersEnd =
        endOfRun(block, state.position, state.blockLength, kLetterBytes.data());
    if (lettersEnd == state.blockLength || block[lettersEnd] == '-')
        return false;
    std::int32_t digitsEnd = endOfRun(block, lettersEnd, state.blockLength, kDigitBytes.data());
    if (digitsEnd == state.blockLength)
        return false;
    keepLetters(word, block + state.position, lettersEnd - state.position);
    std::size_t digitCount = 0;
    takeDigits(word, digitCount, block + lettersEnd, digitsEnd - lettersEnd);
    state.position = digitsEnd;
    return true;
}

// Letters (up to 31 kept; longer words are read whole and match nothing), then an optional
// parameter: a minus sign directly followed by a digit, and decimal digits (up to 7 kept, the
// rest read and dropped). One space after the word or its parameter is the delimiter and is
// consumed; a minus sign without a digit after it stays in the input as text.
}  // namespace

std::int32_t endOfRtfLetters(const unsigned char* block, std::int32_t from, std::int32_t length)
{
    return endOfRun(block, from, length, kLetterBytes.data());
}

void readRtfControlWord(Document& document, RtfControlWord& word)
{
    RtfReaderState& state = rtfState(document);
    if (!rtfInputExhausted(state) && readWordWithinBlock(state, word)) {
        if (currentRtfByte(state) == ' ')
            advanceRtfInput(document);
        return;
    }
    readRun(document, kLetterBytes.data(),
            [&word](const unsigned char* letters, std::int32_t count) {
                keepLetters(word, letters, count);
            });
    if (rtfInputExhausted(state))
        return;
    bool negative = false;
    if (currentRtfByte(state) == '-' && peekNextRtfByte(document) >= 0 &&
        isDigit(static_cast<unsigned char>(peekNextRtfByte(document)))) {
        negative = true;
        advanceRtfInput(document);
    }
    std::size_t digitCount = 0;
    readRun(document, kDigitBytes.data(),
            [&word, &digitCount](const unsigned char* digits, std::int32_t count) {
                takeDigits(word, digitCount, digits, count);
            });
    if (negative)
        word.value = -word.value;
    if (!rtfInputExhausted(state) && currentRtfByte(state) == ' ')
        advanceRtfInput(document);
}

}  // namespace flatdoc
