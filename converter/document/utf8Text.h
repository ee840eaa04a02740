#pragma once
// UTF-8 for the text mode that decodes characters: the shared encoding and checking, and the
// rule of which characters the text modes drop.

#include "unicode/utf16Codec.h"
#include "unicode/utf8Codec.h"

namespace flatdoc {

using unicode::combineSurrogates;
using unicode::checkUtf8Sequence;
using unicode::encodeUtf8;
using unicode::isHighSurrogate;
using unicode::isLowSurrogate;
using unicode::isValidUtf8;
using unicode::kMostUtf8Bytes;
using unicode::kReplacementCharacter;
using unicode::Utf8Sequence;
using unicode::utf8BoundaryAtOrBefore;

// True for a character that the text modes drop: a control character other than CR and LF
// (C0, DEL and C1).
inline bool isDroppedControl(char32_t character)
{
    return (character < 0x20 && character != '\r' && character != '\n') ||
           (character >= 0x7F && character < 0xA0);
}

}  // namespace flatdoc
