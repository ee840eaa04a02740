#pragma once
// The control words the RTF reader acts on, in the order in which they are tried.

#include <string_view>

namespace flatdoc {

enum class RtfKeywordAction {
    endParagraph,         // append a space and end the line
    skipGroup,            // a destination whose whole group is skipped
    fontTable,            // skipped, or read for the fonts' code pages when decoding
    unicodeCharacter,     // \uN and its fallback characters
    fallbackCount,        // \ucN: fallback characters after each \uN, to the end of the group
    binaryData,           // \binN: N bytes of binary data, passed over
    startInfoGroup,       // the information group begins
    textProperty,         // a property with a text value
    dateProperty,         // a property whose value the date words build
    numberProperty,       // a property whose value is the parameter
    nothing,              // known, but yields nothing
    appendNumber,         // append the parameter formatted with `text`
    appendText,           // append `text`
    skipGroupInInfoGroup, // any word not listed before this row, inside the information group
    // Only decoding characters uses these; otherwise they produce nothing, as unknown words do.
    selectFont,           // \fN: the font of the text, to the end of the group
    plainFormatting,      // \plain: back to the default font
    documentCodePage,     // \ansicpgN
    defaultFont,          // \deffN
};

struct RtfKeyword {
    std::string_view word;  // empty for skipGroupInInfoGroup, which matches any word
    RtfKeywordAction action;
    const char* text;       // property name, format or text to append, as the action needs
    bool needsParameter;    // the row applies only to a word that has a parameter
};

// The first row that applies to the word, or null when none does (the word is dropped).
const RtfKeyword* findRtfKeyword(std::string_view word, bool hasParameter, bool inInfoGroup);

}  // namespace flatdoc
