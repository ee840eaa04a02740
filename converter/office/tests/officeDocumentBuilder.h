#pragma once
// Office documents written by hand: Word streams and files, PowerPoint records and
// presentations, in compound files made by CompoundFileBuilder. Used by the tests and the
// benchmark; needs nothing but the standard library.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "converter/office/tests/compoundFileBuilder.h"

namespace flatdoc::testing {
Bytes bytesOf(const std::string& text);
// Each character as a 16-bit little-endian unit.
Bytes wideBytesOf(const std::string& text);
// UTF-16 little-endian units of `text`.
Bytes utf16Bytes(const std::u16string& text);
Bytes concat(std::initializer_list<Bytes> parts);

struct WordStreamOptions {
    std::uint16_t flags = 0;
    std::int16_t charsetCode = 0;
    std::uint32_t textStart = 0x400;
    // Below 4096 the stream is kept in the mini stream.
    std::size_t minimumSize = 4096;
    std::uint16_t language = 0;  // the File Information Block's language identifier
};

// A "WordDocument" stream: a File Information Block whose range covers `text`, padded so the
// stream lies in whole sectors of the file.
Bytes makeWordStream(const Bytes& text, const WordStreamOptions& options = {});
// A compound file holding that stream.
Bytes makeWordDocument(const Bytes& text, const WordStreamOptions& options = {});
// A Word file without a compound-file wrapper (it begins DB A5).
Bytes makePlainWordFile(const Bytes& text);

// One piece of a Word 97 document's text: 8-bit (Windows-1252) bytes, or UTF-16LE bytes.
struct WordPieceSpec {
    Bytes bytes;
    bool wide = false;
};
// A Word 97 document whose text is `pieces` in this order, through a piece table in "1Table".
// With `storedBackwards` the pieces lie in the stream in the opposite order, as in a document
// saved fast; `clx` replaces the table stream's piece table when given.
Bytes makeWordDocumentWithPieces(const std::vector<WordPieceSpec>& pieces,
                                 bool storedBackwards = false, const Bytes* clx = nullptr);

// The stories of a Word 97 document: the characters of each, in the order they follow one
// another in the text (main text, footnotes, headers, macros, comments, endnotes, text boxes,
// header text boxes), and the characters of the main text where the notes' references stand.
struct WordStories {
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint32_t> footnoteReferences;
    std::vector<std::uint32_t> endnoteReferences;
    // More tables of the table stream, each named by the pair of the File Information Block
    // (counted from 0) with its offset and `countedLength` (all of it when 0).
    struct Table {
        std::size_t pair = 0;
        Bytes bytes;
        std::size_t countedLength = 0;
    };
    std::vector<Table> tables;
    // Pages of 512 bytes of the Word stream, numbered from kFirstExtraWordPage.
    std::vector<Bytes> pages;
};
inline constexpr std::uint32_t kFirstExtraWordPage = 64;
Bytes makeWordDocumentWithStories(const std::vector<WordPieceSpec>& pieces,
                                  const WordStories& stories);

inline constexpr std::uint16_t kContainer = 0x000F;
Bytes makeRecord(std::uint16_t versionAndInstance, std::uint16_t type, const Bytes& body);
Bytes makeContainer(const Bytes& children, std::uint16_t instance = 0);
// A container record of `type`, instance 0.
Bytes makeContainerOf(std::uint16_t type, const Bytes& children);
// A CString record (16-bit characters) of `instance`.
Bytes makeCString(const std::string& text, std::uint16_t instance = 0);
Bytes makeTextCharsAtom(const std::string& text);
Bytes makeTextBytesAtom(const std::string& text);
Bytes makePresentation(const Bytes& documentStream);

}  // namespace flatdoc::testing
