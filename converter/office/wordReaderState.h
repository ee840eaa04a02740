#pragma once
// The Word reader's private block, shared by its start (wordTextLocator.cpp) and its line reader.

#include <array>
#include <cstdint>

#include "../document/Document.h"
#include "wordConstants.h"
#include "wordTextMap.h"

namespace flatdoc::word {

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
};

enum class WordFileType : int { notWord = 0, compoundFile = 1, plainWord = 2 };

// Looks at the first eight bytes of the file.
WordFileType identifyWordFile(ByteStream& stream);

// Finds the "WordDocument" stream of a compound file, checks its File Information Block and
// sets the text's start: the text's length, or kEncrypted or kNoWordDocumentEntry.
std::int64_t locateWordText(Document& document);

// Reads the text range of a plain Word file: its length.
std::int64_t locatePlainWordText(Document& document);

}  // namespace flatdoc::word
