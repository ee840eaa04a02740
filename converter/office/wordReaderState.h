#pragma once
// The Word reader's private block, shared by its start (wordTextLocator.cpp) and its line reader.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "converter/document/Document.h"
#include "converter/document/codePageDecoder.h"
#include "unicode/utf16Codec.h"
#include "converter/office/wordConstants.h"
#include "converter/office/wordTextMap.h"

namespace flatdoc::word {

// A run of the text in the Word stream: 8-bit characters, or 16-bit ones (UTF-16).
struct WordPiece {
    std::int64_t start = 0;   // stream offset
    std::int64_t length = 0;  // bytes
    bool wide = false;
    // Text that stands for no bytes of the file (a note's number, the paragraph mark between two
    // stories): the index of its bytes in the reader's `insertedTexts`, read in place of the
    // stream's; -1 for the stream's own bytes.
    std::int32_t inserted = -1;
};

// What a byte of 8-bit text gives when characters are decoded in a single-byte code page: its
// effect (as in the default mode's table) or `size` bytes of UTF-8.
struct WordNarrowEntry {
    std::int16_t effect = -1;
    std::uint8_t size = 0;
    char bytes[4] = {};  // copied whole, `size` of them counting
};

struct WordReaderState : ReaderState {
    // Offset of the first text byte within the Word stream (the file, for a plain Word file);
    // the text's length is the Document's size.
    std::int64_t textStart = 0;
    // Stream offset of the next byte to read, carried from one line to the next.
    std::int64_t position = 0;
    WordTextMap map = WordTextMap::consecutive(0);
    // The chunk last read, kept from one line to the next: its bytes from `chunkIndex` on are
    // the next to take.
    std::array<std::uint8_t, kChunkSize> chunk;
    std::size_t chunkLength = 0;
    std::size_t chunkIndex = 0;

    // Decoding characters: the text's pieces in order (one piece of 8-bit text for a file
    // without a usable piece table), the piece being read, and the decoder of 8-bit pieces.
    std::vector<WordPiece> pieces;
    std::vector<std::string> insertedTexts;  // the bytes of the pieces that stand for no bytes
    std::size_t pieceIndex = 0;
    std::int64_t pieceOffset = 0;  // bytes of the current piece already read
    std::unique_ptr<CodePageDecoder> byteDecoder;
    char32_t carried = 0;               // a character that did not fit the previous line
    unicode::SurrogateJoiner surrogates;
    // Built when the decoder is single-byte: 8-bit pieces then go a table lookup per byte.
    std::array<WordNarrowEntry, 256> narrowTable{};
    bool hasNarrowTable = false;
    // Decoding characters: the document needs a password, and gives no line.
    bool encrypted = false;
};

enum class WordFileType : int { notWord = 0, compoundFile = 1, plainWord = 2 };

// Looks at the first eight bytes of the file.
WordFileType identifyWordFile(ByteStream& stream);

// Finds the "WordDocument" stream of a compound file, checks its File Information Block and
// sets the text's start: the text's length, or kEncrypted or kNoWordDocumentEntry.
std::int64_t locateWordText(Document& document);

// Reads the text range of a plain Word file: its length.
std::int64_t locatePlainWordText(Document& document);

// The stream's blocks along its chain when the chain can be followed: sectors through the block
// depot, or, for a stream below the cutoff, small blocks through the small-block depot. Otherwise
// the stream is taken to lie in consecutive sectors from the first.
WordTextMap mapWordStream(ByteStream& file, std::span<const std::uint8_t> headerBytes,
                          std::int32_t first, std::uint32_t streamSize);

// Decoding characters (wordPieceTable.cpp): the pieces of a Word 97 or later document, read
// through the piece table in the table stream that the File Information Block names; empty when
// the file has none that can be used.
std::vector<WordPiece> readWordPieceTable(ByteStream& file, const WordTextMap& wordStream);

// The table stream that the File Information Block `fib` names: where it lies and its size.
struct WordTableStream {
    WordTextMap map;
    std::int64_t size = 0;
};
std::optional<WordTableStream> findWordTableStream(ByteStream& file,
                                                   std::span<const std::uint8_t> fib);

// Decoding characters (wordStories.cpp): the pieces in the order a person reads the document:
// the main text, then footnotes, endnotes, comments, headers and footers, and text boxes, with a
// blank line between two; field instructions left out, field results kept, and the marks of
// notes numbered. The pieces as they are when the File Information Block does not fit them.
std::vector<WordPiece> arrangeWordStories(ByteStream& file, const WordTextMap& wordStream,
                                          std::vector<WordPiece> pieces,
                                          std::vector<std::string>& insertedTexts);

// The code page of the 8-bit text of a file without a usable piece table: that of the language
// the File Information Block names, or Windows-1252.
std::int32_t wordLanguageCodePage(ByteStream& file, const WordTextMap& wordStream);

// Builds the table of 8-bit text when the decoder is single-byte (wordDecodedLines.cpp).
void prepareNarrowTable(WordReaderState& state);
// Reads a line of decoded text from the pieces, as UTF-8 (wordDecodedLines.cpp).
int readDecodedWordLine(Document& document, WordReaderState& state, char* line);

}  // namespace flatdoc::word
