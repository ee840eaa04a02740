#pragma once
// The text of a workbook's strings, as the line takes it: UTF-8 when characters are decoded,
// else the document's own bytes (a 16-bit character gives its low byte). A tab or a line break
// inside a cell becomes a space, so that each row stays one line with its cells apart.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/document/codePageDecoder.h"
#include "unicode/utf16Codec.h"

namespace flatdoc::biff {

class TextDecoder {
public:
    explicit TextDecoder(bool decoding) : decoding_(decoding) {}

    // The code page of the 8-bit strings of BIFF2 to BIFF7 (the CODEPAGE record's value).
    void setCodePage(std::uint16_t codePage);
    bool decoding() const { return decoding_; }

    // Characters of a BIFF8 string stored one byte each: their high byte is zero.
    void appendCompressed(std::span<const std::uint8_t> bytes, std::string& out);
    // Characters of a BIFF8 string stored as 16-bit units; a surrogate pair may be split between
    // two calls of the same string.
    void appendWide(std::span<const std::uint8_t> units, std::string& out);
    // Characters of a BIFF2 to BIFF7 string, in the workbook's code page.
    void appendCodePage(std::span<const std::uint8_t> bytes, std::string& out);
    // Forgets a half surrogate pair or lead byte: a new string begins.
    void beginString();

private:
    void appendCharacter(char32_t character, std::string& out);
    void appendByte(std::uint8_t byte, std::string& out);

    bool decoding_;
    std::unique_ptr<CodePageDecoder> codePage_;
    unicode::SurrogateJoiner surrogates_;
};

// A BIFF8 string with its character count in `countBytes` (1 or 2) bytes and its flags after
// it, at `offset` of `body`: appends its text, returns the offset after it (past the body's end
// when the record is cut short; what it held is kept).
std::size_t readUnicodeString(std::span<const std::uint8_t> body, std::size_t offset,
                              int countBytes, TextDecoder& decoder, std::string& out);
// A BIFF2 to BIFF7 string of code-page bytes with a count of `countBytes` bytes.
std::size_t readByteString(std::span<const std::uint8_t> body, std::size_t offset, int countBytes,
                           TextDecoder& decoder, std::string& out);

// The strings one after the other in one block, so that each costs its bytes and an end.
struct SharedStrings {
    std::string text;
    std::vector<std::size_t> ends;

    std::size_t size() const { return ends.size(); }
    std::string_view operator[](std::size_t index) const
    {
        std::size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(text).substr(begin, ends[index] - begin);
    }
};

// The shared string table: the SST record's body and its CONTINUE records' bodies. A string's
// characters may be split between records; the part in the next record begins with a flags
// byte of its own, which may change the width of the characters.
SharedStrings readSharedStrings(std::span<const std::vector<std::uint8_t>> records,
                                TextDecoder& decoder);

}  // namespace flatdoc::biff
