/*
 * Builds small Word and PowerPoint documents in memory, so that tests control each header field,
 * table and record. Text is first turned into bytes, either one or two per character. For Word,
 * those bytes go into a stream whose header records where the text lies, optionally with a second
 * stream holding the piece table and note tables; for PowerPoint, they become records that can be
 * nested in containers. CompoundFileBuilder then wraps the finished streams into a file, except
 * for the plain Word form, which has no container. Offsets are written into the headers as the
 * parts are placed, so the order of the steps matters.
 */
#include "converter/office/tests/officeDocumentBuilder.h"

#include <algorithm>

namespace flatdoc::testing {

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes utf16Bytes(const std::u16string& text)
{
    Bytes bytes;
    // The low byte goes first: the unit 0x20AC is stored as AC 20.
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Each byte gets a zero high byte, so 0xE9 becomes the character U+00E9. Input in UTF-8 would come
// out as separate characters; text beyond U+00FF needs utf16Bytes.
Bytes wideBytesOf(const std::string& text)
{
    Bytes wide;
    for (char c : text) {
        wide.push_back(static_cast<std::uint8_t>(c));
        wide.push_back(0);
    }
    return wide;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes makeWordStream(const Bytes& text, const WordStreamOptions& options)
{
    // The stream must hold the whole text even when that passes the minimum size. Rounding then
    // fills the last sector: 1030 bytes become 1536.
    std::size_t size = std::max<std::size_t>(options.minimumSize, options.textStart + text.size());
    size = (size + 511) / 512 * 512;
    Bytes stream(size, 0);
    putUint16(stream, 0, 0xA5EC);
    putUint16(stream, 0x0A, options.flags);
    putUint16(stream, 0x06, options.language);
    putUint16(stream, 0x14, static_cast<std::uint16_t>(options.charsetCode));
    putUint32(stream, 0x18, options.textStart);
    // The end is exclusive, and both offsets count from the start of the stream.
    putUint32(stream, 0x1C, options.textStart + static_cast<std::uint32_t>(text.size()));
    // The text is copied last, so a textStart below 0x20 would overwrite the fields just written.
    std::copy(text.begin(), text.end(), stream.begin() + options.textStart);
    return stream;
}

Bytes makeWordDocument(const Bytes& text, const WordStreamOptions& options)
{
    return CompoundFileBuilder().addStream("WordDocument", makeWordStream(text, options)).build();
}

// There is no compound file around this form, so the text offsets count from the start of the file
// itself, and nothing is padded after the text.
Bytes makePlainWordFile(const Bytes& text)
{
    constexpr std::uint32_t kTextStart = 0x80;
    Bytes file(kTextStart, 0);
    file[0] = 0xDB;
    file[1] = 0xA5;
    putUint32(file, 0x18, kTextStart);
    putUint32(file, 0x1C, kTextStart + static_cast<std::uint32_t>(text.size()));
    file.insert(file.end(), text.begin(), text.end());
    return file;
}

namespace {

// A table of note references: their characters, one past the last, and a descriptor each.
Bytes noteReferenceTable(const std::vector<std::uint32_t>& references)
{
    // For two references the table has 16 bytes: positions at 0 and 4, the closing position at 8,
    // and descriptors at 12 and 14.
    Bytes table(4 * (references.size() + 1) + 2 * references.size(), 0);
    for (std::size_t index = 0; index < references.size(); ++index) {
        putUint32(table, 4 * index, references[index]);
        putUint16(table, 4 * (references.size() + 1) + 2 * index, 1);  // numbered by Word
    }
    // With no references the closing position stays zero, and back() must not be called.
    if (!references.empty())
        putUint32(table, 4 * references.size(), references.back() + 1);
    return table;
}

// Declared early so that the two public functions below can share it; the unnamed namespace
// reopened further down is the same one.
Bytes buildWordDocumentWithPieces(const std::vector<WordPieceSpec>& pieces, bool storedBackwards,
                                  const Bytes* clx, const WordStories* stories);

}  // namespace

// A non-null clx replaces the generated piece table byte for byte, so a test can supply a damaged
// one.
Bytes makeWordDocumentWithPieces(const std::vector<WordPieceSpec>& pieces, bool storedBackwards,
                                 const Bytes* clx)
{
    return buildWordDocumentWithPieces(pieces, storedBackwards, clx, nullptr);
}

Bytes makeWordDocumentWithStories(const std::vector<WordPieceSpec>& pieces,
                                  const WordStories& stories)
{
    return buildWordDocumentWithPieces(pieces, false, nullptr, &stories);
}

namespace {

Bytes buildWordDocumentWithPieces(const std::vector<WordPieceSpec>& pieces, bool storedBackwards,
                                  const Bytes* clx, const WordStories* stories)
{
    // Must equal the default textStart of WordStreamOptions, because the options passed to
    // makeWordStream change only the flags.
    constexpr std::uint32_t kTextStart = 0x400;
    // The pieces' places in the stream, in the order they are stored.
    std::vector<std::uint32_t> offsets(pieces.size());
    Bytes text;
    // Offsets are kept by piece index, not by storage order. Stored backwards, pieces of 10 and 20
    // bytes lie at 0x414 and 0x400, while the piece table still lists them in reading order.
    for (std::size_t step = 0; step < pieces.size(); ++step) {
        std::size_t index = storedBackwards ? pieces.size() - 1 - step : step;
        offsets[index] = kTextStart + static_cast<std::uint32_t>(text.size());
        text.insert(text.end(), pieces[index].bytes.begin(), pieces[index].bytes.end());
    }
    WordStreamOptions options;
    options.flags = 0x0200;  // the table stream is "1Table"
    Bytes stream = makeWordStream(text, options);
    putUint16(stream, 0x02, 0x00C1);  // Word 97
    // These three counts fix the header's shape: 14 two-byte values from 0x22, 22 four-byte values
    // from 0x40 and 93 eight-byte pairs from 0x9A. The pairs end at 0x382, below the text at
    // 0x400.
    putUint16(stream, 0x20, 14);
    putUint16(stream, 0x3E, 22);
    putUint16(stream, 0x98, 93);

    Bytes table;
    if (clx) {
        table = *clx;
    } else {
        std::size_t count = pieces.size();
        // A type byte and a four-byte length come before the positions and the 8-byte descriptors.
        // Two pieces take 5 + 12 + 16 = 33 bytes, and the length field says 28.
        table.assign(5 + 4 * (count + 1) + 8 * count, 0);
        table[0] = 0x02;
        putUint32(table, 1, static_cast<std::uint32_t>(4 * (count + 1) + 8 * count));
        std::uint32_t position = 0;
        for (std::size_t index = 0; index < count; ++index) {
            putUint32(table, 5 + 4 * index, position);
            const WordPieceSpec& piece = pieces[index];
            // Positions count characters, not bytes, so a wide piece advances by half its size.
            position += static_cast<std::uint32_t>(piece.wide ? piece.bytes.size() / 2
                                                              : piece.bytes.size());
            // A one-byte piece is marked by bit 30 and its offset is doubled: 0x400 is stored as
            // 0x40000800, while a wide piece there keeps 0x400.
            std::uint32_t offset = piece.wide ? offsets[index] : (offsets[index] * 2) | 0x40000000;
            putUint32(table, 5 + 4 * (count + 1) + 8 * index + 2, offset);
        }
        putUint32(table, 5 + 4 * count, position);
    }
    // The piece table need not lie at the stream's start: 64 bytes of filler come first.
    constexpr std::uint32_t clxOffset = 64;
    // At 4096 bytes the stream is no longer a small one, so it is stored in ordinary sectors. The
    // nonzero filler makes a reader that ignores the table's offset meet bytes that are no piece
    // table.
    Bytes tableStream(std::max<std::size_t>(clxOffset + table.size(), 4096), 0);
    std::fill_n(tableStream.begin(), clxOffset, 0xEE);
    std::copy(table.begin(), table.end(), tableStream.begin() + clxOffset);
    // The padding is dropped first so that each new table starts right at the current end; it is
    // put back after the last one.
    if (stories) {
        // The stories' tables follow the piece table.
        tableStream.resize(clxOffset + table.size());
        // Writes the table's offset and claimed length into the pair before growing the table
        // stream, since its old size is the offset. The claimed length may differ from the bytes
        // actually added.
        auto append = [&tableStream](std::size_t pair, const Bytes& bytes, std::size_t counted,
                                     Bytes& stream) {
            putUint32(stream, pair, static_cast<std::uint32_t>(tableStream.size()));
            putUint32(stream, pair + 4, static_cast<std::uint32_t>(counted));
            std::size_t at = tableStream.size();
            tableStream.resize(at + bytes.size());
            std::copy(bytes.begin(), bytes.end(),
                      tableStream.begin() + static_cast<std::ptrdiff_t>(at));
        };
        // The lengths are written as given and not checked against the pieces, so the caller has
        // to make them agree. The fields from 0x4C up to 0x98 leave room for 19.
        for (std::size_t index = 0; index < stories->lengths.size(); ++index)
            putUint32(stream, 0x4C + 4 * index, stories->lengths[index]);
        // The tables of footnote and endnote references: the 3rd and the 47th pair.
        for (auto [pair, references] : {std::pair{0x9A + 8 * 2, &stories->footnoteReferences},
                                        std::pair{0x9A + 8 * 46, &stories->endnoteReferences}}) {
            // The pair keeps its zero offset and zero length, which tells of no table.
            if (references->empty())
                continue;
            Bytes referenceTable = noteReferenceTable(*references);
            append(pair, referenceTable, referenceTable.size(), stream);
        }
        // A countedLength of zero stands for the real size, so a table can claim any length but
        // zero. A pair index already used above is overwritten, and index 33 is replaced by the
        // piece table's own pair below.
        for (const WordStories::Table& extra : stories->tables)
            append(0x9A + 8 * extra.pair, extra.bytes,
                   extra.countedLength ? extra.countedLength : extra.bytes.size(), stream);
        if (!stories->pages.empty()) {
            // The text must end before this page, because resize also cuts a longer stream. Page k
            // then starts at (kFirstExtraWordPage + k) * 512; short pages are filled with zeros
            // and long ones cut at 512 bytes.
            stream.resize(std::size_t{kFirstExtraWordPage} * 512, 0);
            for (const Bytes& page : stories->pages) {
                std::size_t at = stream.size();
                auto length = static_cast<std::ptrdiff_t>(std::min<std::size_t>(page.size(), 512));
                stream.resize(at + 512, 0);
                std::copy(page.begin(), page.begin() + length,
                          stream.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        tableStream.resize(std::max<std::size_t>(tableStream.size(), 4096), 0);
    }
    // This is pair 33, as 0x9A + 8 * 33 = 0x1A2. Its length covers the piece table alone, not the
    // tables placed after it.
    putUint32(stream, 0x1A2, clxOffset);
    putUint32(stream, 0x1A6, static_cast<std::uint32_t>(table.size()));
    return CompoundFileBuilder()
        .addStream("WordDocument", stream)
        .addStream("1Table", tableStream)
        .build();
}

}  // namespace

// The length field counts the body without the 8-byte header, so a 5-byte body gives a 13-byte
// record with length 5.
Bytes makeRecord(std::uint16_t versionAndInstance, std::uint16_t type, const Bytes& body)
{
    Bytes record(8, 0);
    putUint16(record, 0, versionAndInstance);
    putUint16(record, 2, type);
    putUint32(record, 4, static_cast<std::uint32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// The instance fills the upper twelve bits, above the four version bits; the cast drops whatever
// an instance over 0xFFF would add.
Bytes makeContainer(const Bytes& children, std::uint16_t instance)
{
    return makeRecord(static_cast<std::uint16_t>(kContainer | instance << 4), 0x03E8, children);
}

Bytes makeContainerOf(std::uint16_t type, const Bytes& children)
{
    return makeRecord(kContainer, type, children);
}

Bytes makeCString(const std::string& text, std::uint16_t instance)
{
    return makeRecord(static_cast<std::uint16_t>(instance << 4), 4026, wideBytesOf(text));
}

// The body holds two bytes per character, so "small" takes 10 bytes here and 5 in
// makeTextBytesAtom.
Bytes makeTextCharsAtom(const std::string& text)
{
    return makeRecord(0, 4000, wideBytesOf(text));
}

Bytes makeTextBytesAtom(const std::string& text)
{
    return makeRecord(0, 4008, bytesOf(text));
}

Bytes makePresentation(const Bytes& documentStream)
{
    return CompoundFileBuilder().addStream("PowerPoint Document", documentStream).build();
}

}  // namespace flatdoc::testing
