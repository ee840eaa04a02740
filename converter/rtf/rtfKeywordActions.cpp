// Acting on what a backslash begins in text: the keywords the reader knows, control symbols,
// Unicode characters and their fallback.

#include <cstdio>

#include "converter/rtf/rtfControlWords.h"
#include "converter/rtf/rtfKeywords.h"
#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

namespace {

constexpr std::int32_t kHighestSingleByteCharacter = 255;
constexpr std::int32_t kUnicodeParameterRange = 65536;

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
            readRtfHexEscape(document);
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
        int byte = readRtfHexEscape(document);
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
        skipRtfBinaryData(document, value);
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

}  // namespace

int handleRtfControl(Document& document, RtfTextTarget& target)
{
    RtfReaderState& state = rtfState(document);
    advanceRtfInput(document);
    if (rtfInputExhausted(state))
        return 0;
    if (!isRtfLetter(currentRtfByte(state))) {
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
    if (isRtfLetter(byte)) {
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

}  // namespace flatdoc
