#pragma once
// The document interface: one record per input, through which every format reader plugs in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "converter/document/ByteStream.h"
#include "converter/document/charsetConversion.h"
#include "converter/document/textOutput.h"

namespace flatdoc {

enum class DocumentKind : int {
    unrecognised = 0,
    abiword = 1,
    scribus = 2,
    kword = 3,
    kspread = 4,
    kpresenter = 5,
    writerXml = 6,
    calcXml = 7,
    impressXml = 8,
    drawXml = 9,
    xml = 10,
    html = 11,
    tex = 12,
    rtf = 13,
    word = 14,
    spreadsheet = 15,
    powerPoint = 16,
    pdf = 17,
    wordPerfect = 18,
    quarkXpress = 19,
    text = 20,
    mhtml = 21,
    officeOpenXml = 22,  // Word, Excel and PowerPoint 2007 and later: a package or its encryption
    openDocument = 23,   // text, spreadsheet or presentation, packaged or flat
    epub = 24,
};

// The caller's line buffer; a reader writes one NUL-terminated 8-bit line into it.
inline constexpr std::size_t kLineBufferSize = 10000;

// Base of each reader's private block; the layout belongs to the reader.
struct ReaderState {
    virtual ~ReaderState() = default;
};

struct DocumentPropertyNode {
    std::u16string name;
    std::int32_t nameLength = 0;
    std::u16string value;
    std::int32_t valueLength = 0;
    std::unique_ptr<DocumentPropertyNode> next;
};

// What nextDocumentProperty hands out; the receiver owns the two texts.
struct DocumentProperty {
    std::u16string name;
    std::int32_t nameLength = 0;
    std::u16string value;
    std::int32_t valueLength = 0;
};

struct Document {
    const char* path = nullptr;               // borrowed: kept alive by the caller
    // The input, opened once by the caller and handed to the reader: borrowed, never closed here.
    ByteStream* input = nullptr;
    std::unique_ptr<ByteStream> ownedInput;   // the input, when openDocument opened it itself
    ByteStream* wordStream = nullptr;         // the Word reader's alias of `input`
    // Bytes of the input; the Word and PowerPoint readers replace it with the length of their
    // text or stream. 64-bit: a file of any size the host can hold.
    std::int64_t size = 0;
    DocumentKind kind = DocumentKind::unrecognised;
    std::unique_ptr<ReaderState> readerState;
    std::unique_ptr<DocumentPropertyNode> properties;  // oldest first
    DocumentPropertyNode* lastProperty = nullptr;      // tail of `properties`, for appending
    ConverterHandle converter = nullptr;
    TextOutput textOutput = TextOutput::documentBytes;  // chosen by the command line
    // Set by a reader that recognised its document and found no text to give (encrypted, or empty): the output stays empty, without the printable copy.
    bool noFallBack = false;
};

inline bool decodesCharacters(const Document& document)
{
    return document.textOutput == TextOutput::utf8;
}

// Appends a property at the tail of the document's list.
void appendDocumentProperty(Document& document, std::unique_ptr<DocumentPropertyNode> node);

// Takes the oldest property off the list: 0, or -1 when the list is empty.
int nextDocumentProperty(Document& document, DocumentProperty& property);

}  // namespace flatdoc
