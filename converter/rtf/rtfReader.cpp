#include "converter/rtf/rtfReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "converter/document/coverageHint.h"
#include "converter/document/resultCodes.h"
#include "converter/document/utf8Text.h"
#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

namespace {

constexpr std::string_view kRtfSignature = "{\\rtf";

// What a byte is to a run of text: the run ends at a brace or a backslash, and white space
// (space, tab, line feed, vertical tab, form feed, carriage return) becomes a space.
enum RtfTextByte : unsigned char { textByte, whiteSpace, endsRun };

constexpr std::array<RtfTextByte, 256> kRtfTextBytes = [] {
    std::array<RtfTextByte, 256> table{};
    for (unsigned char byte : {' ', '\t', '\n', '\v', '\f', '\r'})
        table[byte] = whiteSpace;
    for (unsigned char byte : {'{', '}', '\\'})
        table[byte] = endsRun;
    return table;
}();

bool blockBeginsWith(const RtfReaderState& state, std::int32_t offset, std::string_view text)
{
    if (offset + static_cast<std::int32_t>(text.size()) > state.blockLength)
        return false;
    return std::memcmp(state.block + offset, text.data(), text.size()) == 0;
}

// The word after the first backslash behind the signature names the character set.
RtfCharset charsetNamedAt(const RtfReaderState& state, std::int32_t backslash)
{
    if (blockBeginsWith(state, backslash + 1, "mac"))
        return RtfCharset::macintosh;
    if (blockBeginsWith(state, backslash + 1, "pca"))
        return RtfCharset::pc850;
    if (blockBeginsWith(state, backslash + 1, "pc"))
        return RtfCharset::pc437;
    return RtfCharset::ansi;
}

const char* converterNameFor(RtfCharset charset)
{
    switch (charset) {
    case RtfCharset::macintosh:
        return kMacintoshCharset;
    case RtfCharset::pc437:
        return kPc437Charset;
    case RtfCharset::pc850:
        return kPc850Charset;
    case RtfCharset::ansi:
        break;
    }
    return kAsciiCharset;
}

// Finds the character-set word and places the reading position on its backslash. A first
// block with no further backslash starts on the signature's own word, which, like the
// character-set word, is not in the keyword table and produces nothing.
void chooseCharset(RtfReaderState& state)
{
    state.charset = RtfCharset::ansi;
    state.position = 1;
    for (std::int32_t offset = kRtfSignatureLength; offset < state.blockLength; ++offset) {
        if (state.block[offset] == '\\') {
            state.charset = charsetNamedAt(state, offset);
            state.position = offset;
            return;
        }
    }
}

// What the copy of plain text does with each byte: 1 keeps the text bytes that are kept as they
// are whatever the mode (ASCII other than NUL, white space, braces and backslashes), 2 drops a
// NUL (it would end the line's string), 0 stops.
constexpr unsigned char kKeptPlainByte = 1;
constexpr unsigned char kDroppedPlainByte = 2;
constexpr std::array<unsigned char, 256> kPlainTextBytes = [] {
    std::array<unsigned char, 256> table{};
    table[0] = kDroppedPlainByte;
    for (int byte = 1; byte < 0x80; ++byte)
        table[byte] = kRtfTextBytes[byte] == textByte ? kKeptPlainByte : 0;
    return table;
}();

// Appends the plain text bytes of block[from, length) while the line has room below its limit;
// returns where it stopped.
FLATDOC_UNGUIDED std::int32_t copyPlainText(const unsigned char* block, std::int32_t from,
                                            std::int32_t length, RtfTextTarget& target)
{
    std::int32_t end = std::min(length, from + std::min(kRtfLineLimit, target.capacity - 1) -
                                            target.count);
    std::int32_t next = from;
    for (; next < end; ++next) {
        unsigned char kind = kPlainTextBytes[block[next]];
        if (kind == 0)
            break;
        if (kind == kKeptPlainByte)
            target.text[target.count++] = static_cast<char>(block[next]);
    }
    return next;
}

// What each byte of a run of text becomes when characters are not decoded: itself, a space for
// white space, nothing for a NUL (it would end the line's string). Inside the information group
// the text is not kept; its white space still gives a space.
constexpr std::int16_t kEndsRun = -1;
constexpr std::int16_t kDropped = -2;

constexpr std::array<std::int16_t, 256> textBytesOf(bool inInfoGroup)
{
    std::array<std::int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        RtfTextByte kind = kRtfTextBytes[byte];
        if (kind == endsRun)
            table[byte] = kEndsRun;
        else if (kind == whiteSpace)
            table[byte] = ' ';
        else
            table[byte] = byte == 0 || inInfoGroup ? kDropped : static_cast<std::int16_t>(byte);
    }
    return table;
}
constexpr std::array<std::int16_t, 256> kTextBytes = textBytesOf(false);
constexpr std::array<std::int16_t, 256> kInfoGroupTextBytes = textBytesOf(true);

// The line's buffer holds a whole line, so the limit alone decides where a run stops.
static_assert(kLineBufferSize > static_cast<std::size_t>(kRtfLineLimit));

// Appends what the bytes of block[from, length) become, up to the next brace or backslash or
// the line limit; returns where it stopped.
FLATDOC_UNGUIDED std::int32_t copyMappedText(const unsigned char* block, std::int32_t from,
                                             std::int32_t length, const std::int16_t* textBytes,
                                             RtfTextTarget& target)
{
    while (from < length && target.count < kRtfLineLimit) {
        std::int16_t becomes = textBytes[block[from]];
        if (becomes == kEndsRun)
            break;
        ++from;
        if (becomes != kDropped)
            target.text[target.count++] = static_cast<char>(becomes);
    }
    return from;
}

// Decoding characters in a single-byte code page: the rest of a run of text bytes, up to a brace,
// a backslash or the line limit, goes through the code page's table as one byte at a time would,
// each character appended whole or not at all, white space as a space. Returns where it stopped;
// `decoded` tells whether the table gave a character.
FLATDOC_UNGUIDED std::int32_t copySingleByteText(const unsigned char* block, std::int32_t from,
                                                 std::int32_t length, const char32_t* table,
                                                 RtfTextTarget& target, bool& decoded)
{
    while (from < length && target.count < kRtfLineLimit) {
        unsigned char byte = block[from];
        RtfTextByte kind = kRtfTextBytes[byte];
        if (kind == endsRun)
            break;
        ++from;
        if (kind == whiteSpace) {
            // Ends a byte sequence, which a single-byte code page never has open.
            target.text[target.count++] = ' ';
            continue;
        }
        if (byte < 0x80) {
            if (byte != 0)
                target.text[target.count++] = static_cast<char>(byte);
            continue;
        }
        char32_t character = table[byte];
        if (character == 0)
            continue;
        decoded = true;
        char bytes[kMostUtf8Bytes];
        auto size = static_cast<std::int32_t>(encodeUtf8(character, bytes));
        if (target.count + size > target.capacity - 1)
            continue;
        std::memcpy(target.text + target.count, bytes, static_cast<std::size_t>(size));
        target.count += size;
    }
    return from;
}

// Decoding characters, the bytes of a run are decoded in the code page of the current font;
// plain ASCII, most of a run, is appended as it is unless a double-byte pair waits for its
// trail byte.
std::int32_t copyDecodedTextRun(RtfReaderState& state, std::int32_t next, RtfTextTarget& target)
{
    const unsigned char* block = state.block;
    const std::int32_t length = state.blockLength;
    // The whole run is in one font.
    const bool fontReadsAsciiAsItself = rtfFontReadsAsciiAsItself(state);
    while (next < length && target.count < kRtfLineLimit) {
        bool asciiAsItIs = fontReadsAsciiAsItself && !rtfWaitsForTrailByte(state);
        if (!state.inInfoGroup && asciiAsItIs) {
            next = copyPlainText(block, next, length, target);
            if (next == length || target.count >= kRtfLineLimit)
                break;
        }
        unsigned char byte = block[next];
        RtfTextByte kind = kRtfTextBytes[byte];
        if (kind == endsRun)
            break;
        ++next;
        if (kind == whiteSpace) {
            endRtfByteSequence(state);
            appendRtfCharacter(target, ' ');  // source line breaks become spaces, info group too
        } else if (!state.inInfoGroup) {
            // A trail byte of a double-byte pair may lie in the ASCII range, and a stateful
            // code page's escapes do.
            if (byte >= 0x80 || !asciiAsItIs) {
                // The rest of the run is in the same font, so in the same code page.
                const CodePageDecoder* decoder = appendRtfDecodedByte(state, target, byte);
                if (decoder && decoder->isSingleByte()) {
                    bool decoded = false;
                    next = copySingleByteText(block, next, length, decoder->table().data(),
                                              target, decoded);
                    if (decoded)
                        state.codePages.surrogates.drop();  // as any character does
                }
            } else {
                appendRtfCharacter(target, static_cast<char>(byte));
            }
        }
    }
    return next;
}

// Copies the run of text bytes that begins at the current position, each byte one item of the
// line loop: up to the next brace or backslash, the block's end or the line limit.
void copyTextRun(Document& document, RtfTextTarget& target)
{
    RtfReaderState& state = rtfState(document);
    std::int32_t next =
        state.decoding
            ? copyDecodedTextRun(state, state.position, target)
            : copyMappedText(state.block, state.position, state.blockLength,
                             state.inInfoGroup ? kInfoGroupTextBytes.data() : kTextBytes.data(),
                             target);
    // At least one byte was taken; stepping onto the last one and advancing reads the next
    // block when this one is used up.
    state.position = next - 1;
    advanceRtfInput(document);
}

void releaseFailedStart(Document& document)
{
    document.readerState.reset();
}

}  // namespace

void enterRtfGroup(RtfReaderState& state)
{
    ++state.groupDepth;
}

void leaveRtfGroup(RtfReaderState& state)
{
    // More closing than opening braces: the depth stays at the outermost level.
    if (state.groupDepth > 0)
        --state.groupDepth;
    if (!state.savedGroups.empty() && state.savedGroups.back().depth > state.groupDepth) {
        state.settings = state.savedGroups.back().settings;
        state.savedGroups.pop_back();
    }
}

void saveRtfGroupSettings(RtfReaderState& state)
{
    if (!state.savedGroups.empty() && state.savedGroups.back().depth == state.groupDepth)
        return;  // this group's outer settings are already kept
    // Beyond the limit (only a hostile document nests so deep) a change lasts past its group.
    if (state.savedGroups.size() < kRtfMostSavedGroups)
        state.savedGroups.push_back(RtfSavedGroup{state.groupDepth, state.settings});
}

namespace {

// The block is what the window holds, wherever its buffer is now.
void showRtfWindow(RtfReaderState& state)
{
    state.block = reinterpret_cast<const unsigned char*>(state.window->bytes());
    state.blockLength = static_cast<std::int32_t>(state.window->length());
}

}  // namespace

void readRtfBlock(Document& document)
{
    RtfReaderState& state = rtfState(document);
    state.position = 0;
    if (!state.window) {
        if (!document.input) {
            state.blockLength = 0;
            return;
        }
        // Binary data may hold any byte: a NUL is a byte like the others.
        state.source = std::make_unique<InputBytes>(*document.input, document.input->tell());
        state.window = std::make_unique<ByteWindow>(*state.source, kRtfBlockSize,
                                                    ByteWindow::Nul::isAByte);
    }
    state.window->dropBefore(state.window->length());
    state.window->has(0);
    showRtfWindow(state);
}

int peekNextRtfByte(Document& document)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return -1;
    if (state.position + 1 < state.blockLength)
        return state.block[state.position + 1];
    // The current byte ends the block: the window keeps it as its first byte and reads on
    // behind it, in the room the bytes before it leave, so the window never grows.
    if (!state.window)
        return -1;
    state.window->dropBefore(static_cast<std::size_t>(state.position));
    state.position = 0;
    const bool more = state.window->has(1);
    showRtfWindow(state);
    return more ? state.block[1] : -1;
}

void skipRtfBytes(Document& document, std::int64_t count)
{
    RtfReaderState& state = rtfState(document);
    while (count > 0 && !rtfInputExhausted(state)) {
        std::int64_t inBlock = state.blockLength - state.position;
        if (count < inBlock) {
            state.position += static_cast<std::int32_t>(count);
            return;
        }
        count -= inBlock;
        readRtfBlock(document);
    }
}

int startRtfReader(Document& document)
{
    // The input is read in order from its first byte, whatever the kind detection read before.
    if (document.input)
        document.input->seek(0);
    document.readerState = std::make_unique<RtfReaderState>();
    readRtfBlock(document);
    RtfReaderState& state = rtfState(document);

    if (!blockBeginsWith(state, 0, kRtfSignature)) {
        releaseFailedStart(document);
        std::fprintf(stderr, "Error : %s is not an RTF file.\n", document.path);
        return kWrongFormat;
    }
    chooseCharset(state);
    state.decoding = decodesCharacters(document);
    state.codePages.document = rtfCodePageOf(state.charset);

    std::int32_t status = 0;
    document.converter = openConverter(converterNameFor(state.charset), status);
    if (conversionFailed(status)) {
        document.converter = nullptr;
        releaseFailedStart(document);
        std::fprintf(stderr, "%s", kConverterOpenFailedMessage);
        return kConverterUnavailable;
    }
    return 0;
}

int readRtfLine(Document& document, char* line)
{
    // The line is written in order and ended with a NUL below: nothing to clear first.
    line[0] = 0;
    if (!document.readerState)
        return kFailed;  // the start failed: no lines
    RtfTextTarget target{line, static_cast<std::int32_t>(kLineBufferSize), 0};
    RtfReaderState& state = rtfState(document);
    bool paragraphEnded = false;

    // The limit is tested before each item, so the last item may carry the line a few
    // characters past it; the rest of the paragraph goes on in the next line.
    while (!rtfInputExhausted(state) && target.count < kRtfLineLimit && !paragraphEnded) {
        unsigned char byte = currentRtfByte(state);
        if (byte == '{') {
            if (state.decoding)
                endRtfByteSequence(state);
            enterRtfGroup(state);
            advanceRtfInput(document);
        } else if (byte == '}') {
            if (state.decoding)
                endRtfByteSequence(state);
            state.inInfoGroup = false;
            leaveRtfGroup(state);
            advanceRtfInput(document);
        } else if (byte == '\\') {
            paragraphEnded = handleRtfControl(document, target) == -1;
        } else {
            copyTextRun(document, target);
        }
    }
    line[target.count] = 0;
    if (rtfInputExhausted(state) && target.count == 0)
        return kFailed;  // no more lines
    return target.count;
}

int closeRtfReader(Document& document)
{
    document.readerState.reset();
    closeConverter(document.converter);
    document.converter = nullptr;
    return 0;
}

}  // namespace flatdoc
