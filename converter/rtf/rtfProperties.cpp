// Properties of the information group (title, author, creation date and the like).

#include <cstdio>
#include <cstring>
#include <memory>

#include "converter/rtf/rtfReaderState.h"

namespace flatdoc {

namespace {

// Converts 8-bit text through the document's converter; false (reported) on failure.
bool convertPropertyText(Document& document, const char* text, std::u16string& converted,
                         std::int32_t& length)
{
    auto sourceLength = static_cast<std::int32_t>(std::strlen(text));
    converted.assign(static_cast<std::size_t>(sourceLength) + 1, u'\0');
    std::int32_t status = 0;
    toUtf16(document.converter, converted.data(), sourceLength + 1, text, sourceLength, status);
    if (conversionFailed(status)) {
        std::fprintf(stderr, "Unable to convert buffer\n");
        return false;
    }
    length = utf16Length(converted.c_str());
    converted.resize(static_cast<std::size_t>(length));
    return true;
}

// Every byte up to the first closing brace, unchanged: control words and nested groups are
// not interpreted. Values longer than the buffer are cut at its end.
void readTextValue(Document& document, RtfTextTarget& value)
{
    RtfReaderState& state = rtfState(document);
    while (!rtfInputExhausted(state) && currentRtfByte(state) != '}') {
        appendRtfCharacter(value, static_cast<char>(currentRtfByte(state)));
        advanceRtfInput(document);
    }
}

// Decoding characters, the value's escapes, Unicode characters and 8-bit bytes give their
// characters as UTF-8, and other control words and braces give nothing; the value still runs
// to the first closing brace.
void readDecodedTextValue(Document& document, RtfTextTarget& value)
{
    RtfReaderState& state = rtfState(document);
    while (!rtfInputExhausted(state) && currentRtfByte(state) != '}') {
        unsigned char byte = currentRtfByte(state);
        if (byte == '\\') {
            handleRtfValueControl(document, value);
            continue;
        }
        if (byte >= 0x80 || rtfWaitsForTrailByte(state) || !rtfFontReadsAsciiAsItself(state))
            appendRtfDecodedByte(state, value, byte);
        else if (byte != '{')
            appendRtfCharacter(value, static_cast<char>(byte));
        advanceRtfInput(document);
    }
}

// The date and time words build the text through the control-word handler; every other byte
// up to the closing brace is passed over.
void readDateValue(Document& document, RtfTextTarget& value)
{
    RtfReaderState& state = rtfState(document);
    state.readingPropertyValue = true;
    while (!rtfInputExhausted(state) && currentRtfByte(state) != '}') {
        if (currentRtfByte(state) == '\\')
            handleRtfControl(document, value);
        else
            advanceRtfInput(document);
    }
    state.readingPropertyValue = false;
}

}  // namespace

void addRtfProperty(Document& document, const char* name, RtfValueKind kind, std::int32_t number)
{
    char valueText[kRtfValueBufferSize] = {};
    RtfTextTarget value{valueText, kRtfValueBufferSize, 0};
    switch (kind) {
    case RtfValueKind::text:
        if (rtfState(document).decoding)
            readDecodedTextValue(document, value);
        else
            readTextValue(document, value);
        break;
    case RtfValueKind::number:
        std::snprintf(valueText, sizeof valueText, "%d", number);
        break;
    case RtfValueKind::date:
        readDateValue(document, value);
        break;
    }
    // The closing brace of a text or date value; for a number, the byte after the parameter.
    advanceRtfInput(document);

    // A property whose name or value cannot be converted is dropped; the value has been read
    // either way, so reading goes on after it.
    auto node = std::make_unique<DocumentPropertyNode>();
    if (rtfState(document).decoding) {
        // Already decoded: the name is ASCII and the value UTF-8.
        node->name = utf16FromUtf8(name, static_cast<std::int32_t>(std::strlen(name)));
        node->nameLength = static_cast<std::int32_t>(node->name.size());
        node->value = utf16FromUtf8(valueText, static_cast<std::int32_t>(std::strlen(valueText)));
        node->valueLength = static_cast<std::int32_t>(node->value.size());
        appendDocumentProperty(document, std::move(node));
        return;
    }
    if (!convertPropertyText(document, name, node->name, node->nameLength) ||
        !convertPropertyText(document, valueText, node->value, node->valueLength))
        return;
    appendDocumentProperty(document, std::move(node));
}

}  // namespace flatdoc
