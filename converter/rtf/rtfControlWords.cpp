// Control words and control symbols: the one place where a backslash of the RTF stream is read.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "../document/coverageHint.h"
#include "rtfKeywords.h"
#include "rtfReaderState.h"

namespace flatdoc {

namespace {

constexpr std::int32_t kHighestSingleByteCharacter = 255;
constexpr std::int32_t kUnicodeParameterRange = 65536;

constexpr bool isLetter(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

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

// Called on the quote of \'xx. An escape without two hexadecimal digits gives no byte, and the
// first byte that is not a digit stays in the input: a brace or backslash that follows a broken
// escape keeps its meaning, so one bad escape cannot swallow the end of a group.
int readHexEscape(Document& document)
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

// The classes of bytes that a control word is read in runs of.
constexpr std::array<unsigned char, 256> kLetterBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = isLetter(static_cast<unsigned char>(byte));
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

namespace {

// A Unicode character is followed by fallback characters for readers that do not know it, as
// many as the group's \ucN says: each either one \'xx escape or one byte that is not a brace or
// a backslash. Exactly those are passed over, so the text after them is kept whole: passing
// over bytes blindly would take the letter after a one-byte fallback ("don\u8217?t" losing its
// "t") or leave the digits of an escape in the text. A brace or a control word ends the
// fallback early: it is never part of it. A line break of the source does not count.
void skipUnicodeFallback(Document& document)
{
    RtfReaderState& state = rtfState(document);
    for (std::int32_t skipped = 0; skipped < state.settings.fallbackCount; ++skipped) {
        if (rtfInputExhausted(state))
            return;
        unsigned char byte = currentRtfByte(state);
        if (byte == '\\') {
            if (peekNextRtfByte(document) != '\'')
                return;
            advanceRtfInput(document);
            readHexEscape(document);
        } else if (byte == '{' || byte == '}') {
            return;
        } else if (byte == '\r' || byte == '\n') {
            // Writers break their lines anywhere, between fallback bytes too; a line break is
            // never one of them.
            advanceRtfInput(document);
            --skipped;
        } else {
            advanceRtfInput(document);
        }
    }
}

// The parameter is a signed 16-bit number: writers give characters above 32767 as negative.
std::int32_t unicodeCharacterOf(std::int32_t parameter)
{
    return parameter < 0 ? parameter + kUnicodeParameterRange : parameter;
}

// Characters 1 to 255 are kept as their byte, with their fallback passed over. For 0 and for
// larger characters the low byte would be an unrelated character, so nothing is appended and
// the fallback stands in as ordinary text.
void appendUnicodeCharacter(Document& document, RtfTextTarget& target, std::int32_t parameter)
{
    std::int32_t character = unicodeCharacterOf(parameter);
    RtfReaderState& state = rtfState(document);
    if (state.decoding) {
        // Decoding, every character is kept and its fallback passed over.
        if (character != 0)
            appendRtfCharacterAsUtf8(state, target, static_cast<char32_t>(character));
        skipUnicodeFallback(document);
        return;
    }
    if (character < 1 || character > kHighestSingleByteCharacter)
        return;
    appendRtfCharacter(target, static_cast<char>(character));
    skipUnicodeFallback(document);
}

// \ucN: how many fallback characters follow each \uN from here to the end of the group.
void setFallbackCount(RtfReaderState& state, std::int32_t count)
{
    saveRtfGroupSettings(state);
    state.settings.fallbackCount = count < 0 ? 0 : count;
}

// Called just past the backslash when the next byte is not a letter.
void handleControlSymbol(Document& document, RtfTextTarget& target)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return;
    switch (currentRtfByte(state)) {
    case '~':
        appendRtfCharacter(target, ' ');
        advanceRtfInput(document);
        break;
    case '{':
    case '}':
    case '\\':
        // A stateful code page's shifts may be written so ("~\\{" in HZ).
        if (state.decoding && !rtfFontReadsAsciiAsItself(state))
            appendRtfDecodedByte(state, target, currentRtfByte(state));
        else
            appendRtfCharacter(target, static_cast<char>(currentRtfByte(state)));
        advanceRtfInput(document);
        break;
    case '-':
        // An optional hyphen only marks where the word may be broken: nothing is shown.
        advanceRtfInput(document);
        break;
    case '_':
        appendRtfCharacter(target, '-');  // a non-breaking hyphen
        advanceRtfInput(document);
        break;
    case '*':
        // The rest of the group is an ignorable destination.
        advanceRtfInput(document);
        skipRtfGroup(document);
        break;
    case '\'': {
        int byte = readHexEscape(document);
        if (byte >= 0 && state.decoding)
            appendRtfDecodedByte(state, target, static_cast<unsigned char>(byte));
        else if (byte >= 0)
            appendRtfCharacter(target, static_cast<char>(byte));
        break;
    }
    default:
        // Nothing is consumed: the caller reads the character again as text.
        break;
    }
}

// \binN: the N bytes after the word are binary data, never text.
void skipBinaryData(Document& document, std::int32_t count)
{
    if (count > 0)
        skipRtfBytes(document, count);
}

RtfValueKind valueKindOf(RtfKeywordAction action)
{
    if (action == RtfKeywordAction::dateProperty)
        return RtfValueKind::date;
    if (action == RtfKeywordAction::numberProperty)
        return RtfValueKind::number;
    return RtfValueKind::text;
}

int actOnKeyword(Document& document, RtfTextTarget& target, const RtfKeyword& keyword,
                 std::int32_t value)
{
    RtfReaderState& state = rtfState(document);
    switch (keyword.action) {
    case RtfKeywordAction::endParagraph:
        appendRtfText(target, keyword.text);
        return -1;
    case RtfKeywordAction::fontTable:
        // Decoding needs each font's code page; otherwise the table is skipped like the others.
        if (state.decoding)
            readRtfFontTable(document);
        else
            skipRtfGroup(document);
        break;
    case RtfKeywordAction::skipGroup:
    case RtfKeywordAction::skipGroupInInfoGroup:
        skipRtfGroup(document);
        break;
    case RtfKeywordAction::selectFont:
    case RtfKeywordAction::plainFormatting:
        if (state.decoding) {
            saveRtfGroupSettings(state);
            state.settings.font = keyword.action == RtfKeywordAction::selectFont ? value : -1;
        }
        break;
    case RtfKeywordAction::documentCodePage:
        state.codePages.document = value;
        break;
    case RtfKeywordAction::defaultFont:
        state.codePages.defaultFont = value;
        break;
    case RtfKeywordAction::unicodeCharacter:
        appendUnicodeCharacter(document, target, value);
        break;
    case RtfKeywordAction::fallbackCount:
        setFallbackCount(state, value);
        break;
    case RtfKeywordAction::binaryData:
        skipBinaryData(document, value);
        break;
    case RtfKeywordAction::startInfoGroup:
        state.inInfoGroup = true;
        break;
    case RtfKeywordAction::textProperty:
    case RtfKeywordAction::dateProperty:
    case RtfKeywordAction::numberProperty:
        // A property word inside a date value starts no property of its own: each would
        // nest one more value reader, and a run of such words would exhaust the stack.
        if (!state.readingPropertyValue)
            addRtfProperty(document, keyword.text, valueKindOf(keyword.action), value);
        break;
    case RtfKeywordAction::appendNumber: {
        char formatted[kRtfFormattedNumberSize] = {};
        std::snprintf(formatted, sizeof formatted, keyword.text, value);
        appendRtfText(target, formatted);
        break;
    }
    case RtfKeywordAction::appendText:
        appendRtfText(target, keyword.text);
        break;
    case RtfKeywordAction::nothing:
        break;
    }
    return 0;
}

// Called just past a backslash inside a skipped group: a control word is read whole so that
// \binN can pass over its data; a control symbol's character is consumed.
void skipControlInSkippedGroup(Document& document, RtfWordVisitor visit)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return;
    if (!isLetter(currentRtfByte(state))) {
        advanceRtfInput(document);
        return;
    }
    if (!visit) {
        // Only \binN matters here. Any other word's letters are passed over; its parameter and
        // delimiter are bytes like those around them.
        std::int32_t lettersEnd =
            endOfRun(state.block, state.position, state.blockLength, kLetterBytes.data());
        if (lettersEnd < state.blockLength &&
            std::string_view(reinterpret_cast<const char*>(state.block + state.position),
                             static_cast<std::size_t>(lettersEnd - state.position)) != "bin") {
            state.position = lettersEnd;
            return;
        }
    }
    RtfControlWord word;
    readRtfControlWord(document, word);
    if (word.hasParameter && word.word() == "bin")
        skipBinaryData(document, word.value);
    else if (visit)
        visit(state, word);
}

}  // namespace

int handleRtfControl(Document& document, RtfTextTarget& target)
{
    RtfReaderState& state = rtfState(document);
    advanceRtfInput(document);
    if (rtfInputExhausted(state))
        return 0;
    if (!isLetter(currentRtfByte(state))) {
        handleControlSymbol(document, target);
        return 0;
    }
    if (state.decoding)
        endRtfByteSequence(state);
    RtfControlWord word;
    readRtfControlWord(document, word);
    const RtfKeyword* keyword = findRtfKeyword(word.word(), word.hasParameter, state.inInfoGroup);
    if (!keyword)
        return 0;
    return actOnKeyword(document, target, *keyword, word.value);
}

// Braces count for the depth unless a backslash escapes them, and binary data is passed over
// whole: a picture's bytes or an escaped brace in a font name must not end the skip early.
void handleRtfValueControl(Document& document, RtfTextTarget& target)
{
    RtfReaderState& state = rtfState(document);
    advanceRtfInput(document);
    if (rtfInputExhausted(state))
        return;
    unsigned char byte = currentRtfByte(state);
    if (isLetter(byte)) {
        RtfControlWord word;
        readRtfControlWord(document, word);
        if (word.hasParameter && word.word() == "u")
            appendUnicodeCharacter(document, target, word.value);
        return;
    }
    if (byte == '*')
        advanceRtfInput(document);  // the value is read to its brace all the same
    else
        handleControlSymbol(document, target);
}

namespace {

constexpr std::array<bool, 256> kIsGroupSyntax = [] {
    std::array<bool, 256> table{};
    table['{'] = table['}'] = table['\\'] = true;
    return table;
}();

// The first brace or backslash of block[from, length), or length when there is none.
FLATDOC_UNGUIDED std::int32_t findRtfGroupSyntax(const unsigned char* block, std::int32_t from,
                                                 std::int32_t length)
{
    while (from < length && !kIsGroupSyntax[block[from]])
        ++from;
    return from;
}

}  // namespace

void skipRtfGroup(Document& document, RtfWordVisitor visit)
{
    RtfReaderState& state = rtfState(document);
    std::int64_t depth = 0;  // as wide as the file: a run of braces cannot overflow it
    while (!rtfInputExhausted(state)) {
        // Only braces and backslashes mean something here: the bytes between are passed over
        // a block at a time.
        state.position = findRtfGroupSyntax(state.block, state.position, state.blockLength);
        if (state.position == state.blockLength) {
            readRtfBlock(document);
            continue;
        }
        unsigned char byte = currentRtfByte(state);
        advanceRtfInput(document);
        if (byte == '\\') {
            skipControlInSkippedGroup(document, visit);
        } else if (byte == '{') {
            ++depth;
        } else if (byte == '}') {
            if (depth == 0) {
                leaveRtfGroup(state);
                return;
            }
            --depth;
        }
    }
}

}  // namespace flatdoc
