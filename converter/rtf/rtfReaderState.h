#pragma once
// Private to the RTF reader: its state block, its fixed sizes and the operations shared by the
// line loop, the control-word handler and the property reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "converter/document/Document.h"
#include "converter/document/byteWindow.h"
#include "converter/document/codePageDecoder.h"
#include "unicode/utf16Codec.h"

namespace flatdoc {

inline constexpr std::int32_t kRtfBlockSize = 2048;        // the input is read in blocks of this size
inline constexpr std::int32_t kRtfLineLimit = 4999;        // characters before a long paragraph is split
inline constexpr std::size_t kRtfWordBufferSize = 32;      // control word letters: at most 31
inline constexpr std::size_t kRtfParameterBufferSize = 8;  // parameter digits: at most 7
inline constexpr std::size_t kRtfFormattedNumberSize = 20; // "year %d " and the like
inline constexpr std::int32_t kRtfValueBufferSize = 1024;  // property values: at most 1023 characters
inline constexpr std::size_t kRtfSignatureLength = 5;      // "{\rtf"

inline constexpr std::size_t kRtfMostSavedGroups = 4096;  // nested groups whose settings are kept

enum class RtfCharset : std::int32_t { ansi = 0, macintosh = 1, pc437 = 2, pc850 = 3 };

// What a group may change and its end restores.
struct RtfGroupSettings {
    std::int32_t fallbackCount = 1;  // characters that follow each \uN for readers without Unicode
    std::int32_t font = -1;          // \fN of the text, -1 for the document's default font
};

// What decoding characters needs: the code pages of the document and of its fonts, and the
// decoders opened for them. Unused unless the document's characters are decoded.
struct RtfCodePages {
    std::int32_t document = kWindows1252CodePage;  // \ansi, \mac, \pc, \pca or \ansicpgN
    std::int32_t defaultFont = -1;                 // \deffN
    // Font number and code page (0: the document's), in order of the numbers once the font
    // table is read. A table may hold hundreds of thousands, in any order: they are appended as
    // they come and put in order at its end.
    std::vector<std::pair<std::int32_t, std::int32_t>> fonts;
    std::int32_t fontBeingDeclared = -1;           // while the font table is read
    // The decoder of each code page asked for, null for one the library does not know.
    std::unordered_map<std::int32_t, std::unique_ptr<CodePageDecoder>> decoders;
    CodePageDecoder* active = nullptr;             // the decoder of the last byte decoded
    unicode::SurrogateJoiner surrogates;           // holds a \uN that waits for its low surrogate
};

// The settings in force before a group at `depth` changed them.
struct RtfSavedGroup {
    std::int32_t depth;
    RtfGroupSettings settings;
};

struct RtfReaderState : ReaderState {
    // The input as read so far, from its reading position when the first block was read.
    std::unique_ptr<InputBytes> source;
    std::unique_ptr<ByteWindow> window;
    const unsigned char* block = nullptr;  // the window's bytes
    std::int32_t blockLength = 0;   // valid bytes in `block`; 0 once the input is exhausted
    std::int32_t position = 0;      // index in `block` of the next byte to examine
    bool inInfoGroup = false;       // set by \info, cleared by the next closing brace of the line loop
    bool readingPropertyValue = false;  // a date value is being assembled
    RtfCharset charset = RtfCharset::ansi;
    // Groups are tracked only as far as their settings need: the depth, and the settings of the
    // outer group for each group that changed them (innermost last).
    std::int32_t groupDepth = 0;
    RtfGroupSettings settings;
    std::vector<RtfSavedGroup> savedGroups;
    bool decoding = false;  // characters are decoded and written as UTF-8
    RtfCodePages codePages;
};

// A control word as read from the input.
struct RtfControlWord {
    char letters[kRtfWordBufferSize] = {};
    std::size_t letterCount = 0;
    bool hasParameter = false;
    std::int32_t value = 0;
    // The letters kept: a longer word keeps its first 31, which match no keyword.
    std::string_view word() const
    {
        return {letters, letterCount < kRtfWordBufferSize ? letterCount : kRtfWordBufferSize - 1};
    }
};

// Where the control-word handler appends characters: the output line or a property value.
struct RtfTextTarget {
    char* text;
    std::int32_t capacity;  // bytes, the terminating NUL included
    std::int32_t count;     // characters already in `text`
};

inline RtfReaderState& rtfState(Document& document)
{
    return static_cast<RtfReaderState&>(*document.readerState);
}

inline bool rtfInputExhausted(const RtfReaderState& state)
{
    return state.blockLength <= 0;
}

// The byte at the current position; only meaningful while the input is not exhausted.
inline unsigned char currentRtfByte(const RtfReaderState& state)
{
    return state.block[state.position];
}

// Appends one character; a full target drops it, so nothing is ever written past the buffer.
// A NUL byte (from \'00 or raw binary data) is not kept: the line is a NUL-terminated string
// and a NUL inside it would hide the rest of the line.
inline void appendRtfCharacter(RtfTextTarget& target, char character)
{
    if (character == '\0' || target.count >= target.capacity - 1)
        return;
    target.text[target.count++] = character;
}

inline void appendRtfText(RtfTextTarget& target, const char* text)
{
    for (; *text != '\0'; ++text)
        appendRtfCharacter(target, *text);
}

// A brace of the input was consumed: the group depth follows it, and the end of a group that
// changed the settings restores those of the outer group.
void enterRtfGroup(RtfReaderState& state);
void leaveRtfGroup(RtfReaderState& state);
// Called before the current group changes its settings, so that its end can restore them.
void saveRtfGroupSettings(RtfReaderState& state);

// Reads the next block into the state; a read error counts as the end of the input.
void readRtfBlock(Document& document);
// Moves on by one byte, reading the next block when the current one is used up.
inline void advanceRtfInput(Document& document)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return;
    if (++state.position >= state.blockLength)
        readRtfBlock(document);
}
// The byte after the current one, looking into the stream when the current byte ends the block;
// -1 when there is none.
int peekNextRtfByte(Document& document);
// Passes over `count` bytes (binary data), or to the end of the input.
void skipRtfBytes(Document& document, std::int64_t count);

// Called on the first letter of a control word: reads the word, its parameter and delimiter.
void readRtfControlWord(Document& document, RtfControlWord& word);

// Called on a backslash: reads one control word or symbol and acts on it. Returns -1 after a
// paragraph mark, 0 otherwise.
int handleRtfControl(Document& document, RtfTextTarget& target);
// Called on a backslash inside a text value when characters are decoded: escapes and Unicode
// characters give their characters, every other control word or symbol nothing.
void handleRtfValueControl(Document& document, RtfTextTarget& target);
// Skips to the end of the current group, consuming its closing brace. The control words of the
// group, nested ones included, are shown to `visit` when one is given.
using RtfWordVisitor = void (*)(RtfReaderState& state, const RtfControlWord& word);
void skipRtfGroup(Document& document, RtfWordVisitor visit = nullptr);

// Decoding characters (rtfCodePages.cpp). The code page of the document's character-set word.
std::int32_t rtfCodePageOf(RtfCharset charset);
// Reads the font table, noting each font's code page.
void readRtfFontTable(Document& document);
// Appends one byte of text, decoded in the code page of the current font. Returns the decoder
// that took it, null when the code page has none.
const CodePageDecoder* appendRtfDecodedByte(RtfReaderState& state, RtfTextTarget& target,
                                            unsigned char byte);
// Appends a character as UTF-8, whole or not at all; a \uN surrogate pair gives one character.
void appendRtfCharacterAsUtf8(RtfReaderState& state, RtfTextTarget& target, char32_t character);
inline bool rtfWaitsForTrailByte(const RtfReaderState& state)
{
    return state.codePages.active && state.codePages.active->waitsForTrailByte();
}
// False when the current font's code page is a stateful one, which must get every byte of the
// text: then an ASCII byte is not taken as it is even when no lead byte waits for its trail.
bool rtfFontReadsAsciiAsItself(RtfReaderState& state);
// Something other than a byte of text comes: a lead byte still waiting for its trail is dropped.
void endRtfByteSequence(RtfReaderState& state);

enum class RtfValueKind { text = 0, number = 1, date = 2 };
// Reads a property value from the input and appends the property to the document.
void addRtfProperty(Document& document, const char* name, RtfValueKind kind, std::int32_t number);

}  // namespace flatdoc
