// Skipping a group to its closing brace: only braces, backslashes and binary data mean
// something there.

#include <array>
#include <string_view>

#include "converter/document/coverageHint.h"
#include "converter/rtf/rtfControlWords.h"
#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

// \binN: the N bytes after the word are binary data, never text.
void skipRtfBinaryData(Document& document, std::int32_t count)
{
    if (count > 0)
        skipRtfBytes(document, count);
}

namespace {

// Called just past a backslash inside a skipped group: a control word is read whole so that
// \binN can pass over its data; a control symbol's character is consumed.
void skipControlInSkippedGroup(Document& document, RtfWordVisitor visit)
{
    RtfReaderState& state = rtfState(document);
    if (rtfInputExhausted(state))
        return;
    if (!isRtfLetter(currentRtfByte(state))) {
        advanceRtfInput(document);
        return;
    }
    if (!visit) {
        // Only \binN matters here. Any other word's letters are passed over; its parameter and
        // delimiter are bytes like those around them.
        std::int32_t lettersEnd = endOfRtfLetters(state.block, state.position, state.blockLength);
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
        skipRtfBinaryData(document, word.value);
    else if (visit)
        visit(state, word);
}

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
