#pragma once
// What reading control words, acting on keywords and skipping groups share: the letters of a
// word, the \'xx escape and binary data.

#include <cstdint>

#include "converter/document/Document.h"

namespace flatdoc {

constexpr bool isRtfLetter(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Where the run of letters that begins at `from` ends in block[from, length).
std::int32_t endOfRtfLetters(const unsigned char* block, std::int32_t from, std::int32_t length);

// Called on the quote of \'xx: the escaped byte, or -1 when two hexadecimal digits do not follow
// (the first byte that is not a digit stays in the input).
int readRtfHexEscape(Document& document);

// \binN: the N bytes after the word are binary data, never text.
void skipRtfBinaryData(Document& document, std::int32_t count);

}  // namespace flatdoc
