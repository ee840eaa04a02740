/*
 * Composes Excel binary workbooks byte by byte, so that tests control each field. The cell
 * functions extend a common cell header with their value and pass the body to record, which puts
 * type and length in front. workbookStream joins such records into globals, a sheet directory and
 * the sheets, and workbookFile wraps the stream in a compound file. Functions share no state and
 * return new bytes. Counts and sizes are cast to their field's width, so callers must keep them in
 * range.
 */
#include "converter/office/tests/workbookBuilder.h"

#include <cstring>

namespace flatdoc::testing::biff {

namespace {

void append(Bytes& to, const Bytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

Bytes cellHeader(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
{
    Bytes bytes = uint16Bytes(row);
    append(bytes, uint16Bytes(column));
    append(bytes, uint16Bytes(xf));
    return bytes;
}

// Version 8 gets a 16-byte body and any other version the older 8-byte one; resize fills what
// follows the version and kind with zeros.
Bytes bof(int version, std::uint16_t kind)
{
    Bytes body = uint16Bytes(version == 8 ? 0x0600 : 0x0500);
    append(body, uint16Bytes(kind));
    body.resize(version == 8 ? 16 : 8, 0);
    return record(0x0809, body);
}

// The position is the offset of the sheet's first record within the workbook stream. It has a
// fixed width, so the record's size does not depend on it. Before version 8 the name keeps only
// the low byte of each unit, and wideName has no effect.
Bytes boundSheet(std::uint32_t position, const Sheet& sheet, int version)
{
    Bytes body = uint32Bytes(position);
    body.push_back(0);  // visible
    body.push_back(0);  // worksheet
    if (version == 8) {
        append(body, unicodeString(sheet.name, 1, sheet.wideName));
    } else {
        Bytes name;
        for (char16_t unit : sheet.name)
            name.push_back(static_cast<std::uint8_t>(unit));
        append(body, byteString(name, 1));
    }
    return record(0x0085, body);
}

}  // namespace

Bytes uint16Bytes(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes uint32Bytes(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Copies the value in the host's byte order, which matches the file's layout on a little-endian
// machine.
Bytes doubleBytes(double value)
{
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// The length counts the body without the four header bytes: an empty record of type 0x000A becomes
// 0A 00 00 00.
Bytes record(std::uint16_t type, const Bytes& body)
{
    Bytes bytes = uint16Bytes(type);
    append(bytes, uint16Bytes(static_cast<std::uint16_t>(body.size())));
    append(bytes, body);
    return bytes;
}

// The count is in UTF-16 units, not bytes, and a flag byte tells the width. "AB" with a one-byte
// count gives 02 00 41 42 when narrow and 02 01 41 00 42 00 when wide. Narrow text must stay
// within 0xFF, as high bytes are dropped.
Bytes unicodeString(const std::u16string& text, int countBytes, bool wide)
{
    Bytes bytes = countBytes == 1 ? Bytes{static_cast<std::uint8_t>(text.size())}
                                  : uint16Bytes(static_cast<std::uint16_t>(text.size()));
    bytes.push_back(wide ? 1 : 0);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        if (wide)
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

Bytes byteString(const Bytes& text, int countBytes)
{
    Bytes bytes = countBytes == 1 ? Bytes{static_cast<std::uint8_t>(text.size())}
                                  : uint16Bytes(static_cast<std::uint16_t>(text.size()));
    append(bytes, text);
    return bytes;
}

Bytes labelSst(std::uint16_t row, std::uint16_t column, std::uint32_t index)
{
    Bytes body = cellHeader(row, column, 0);
    append(body, uint32Bytes(index));
    return record(0x00FD, body);
}

Bytes label8(std::uint16_t row, std::uint16_t column, const std::u16string& text)
{
    Bytes body = cellHeader(row, column, 0);
    // One unit above 0xFF makes the whole string wide: U+00E9 still fits in a byte, U+20AC does
    // not.
    bool wide = false;
    for (char16_t unit : text)
        wide = wide || unit > 0xFF;
    append(body, unicodeString(text, 2, wide));
    return record(0x0204, body);
}

// Shares type 0x0204 with label8 but has no flag byte before the text, so it belongs in a stream
// whose version is not 8.
Bytes label5(std::uint16_t row, std::uint16_t column, const Bytes& bytes)
{
    Bytes body = cellHeader(row, column, 0);
    append(body, byteString(bytes, 2));
    return record(0x0204, body);
}

Bytes number(std::uint16_t row, std::uint16_t column, double value, std::uint16_t xf)
{
    Bytes body = cellHeader(row, column, xf);
    append(body, doubleBytes(value));
    return record(0x0203, body);
}

// The value goes in as given, so the caller must already have packed it in RK form.
Bytes rk(std::uint16_t row, std::uint16_t column, std::uint32_t value, std::uint16_t xf)
{
    Bytes body = cellHeader(row, column, xf);
    append(body, uint32Bytes(value));
    return record(0x027E, body);
}

Bytes boolErr(std::uint16_t row, std::uint16_t column, std::uint8_t value, bool isError)
{
    Bytes body = cellHeader(row, column, 0);
    body.push_back(value);
    body.push_back(isError ? 1 : 0);
    return record(0x0205, body);
}

// The result must be exactly 8 bytes, because the fields after it are found by fixed offsets.
Bytes formula(std::uint16_t row, std::uint16_t column, const Bytes& result)
{
    Bytes body = cellHeader(row, column, 0);
    append(body, result);
    append(body, Bytes(6, 0));         // flags and the calculation chain
    append(body, {2, 0, 0x1E, 1, 0});  // the parsed formula: the integer 1
    return record(0x0006, body);
}

Bytes workbookStream(const std::vector<Bytes>& globals, const std::vector<Sheet>& sheets,
                     int version)
{
    Bytes head = bof(version, 0x0005);
    for (const Bytes& part : globals)
        append(head, part);
    // The directory precedes the sheets it points to, so its size is measured first, with 0 as a
    // placeholder position.
    std::size_t boundSheetBytes = 0;
    for (const Sheet& sheet : sheets)
        boundSheetBytes += boundSheet(0, sheet, version).size();
    Bytes end = record(0x000A, {});
    // Offset of the first sheet. For version 8 without extra globals and one narrow sheet "A" it
    // is 20 + 13 + 4 = 37.
    std::uint32_t position = static_cast<std::uint32_t>(head.size() + boundSheetBytes + end.size());
    Bytes sheetParts;
    Bytes stream = head;
    for (const Sheet& sheet : sheets) {
        // sheetParts holds only the earlier sheets at this moment, so its size is this sheet's
        // distance from the first; appending the sheet before this would shift the position.
        append(stream, boundSheet(position + static_cast<std::uint32_t>(sheetParts.size()), sheet,
                                  version));
        append(sheetParts, bof(version, 0x0010));
        for (const Bytes& part : sheet.records)
            append(sheetParts, part);
        append(sheetParts, end);
    }
    append(stream, end);
    append(stream, sheetParts);
    return stream;
}

// Breaks are ascending offsets into the body. Ten bytes with breaks 4 and 7 become one 0x00FC
// record of bytes 0-3 and two 0x003C continuations, 4-6 and 7-9; without breaks there is a single
// record. Nothing is inserted at a break, so a flag byte needed where a string resumes must
// already be in the body.
Bytes sharedStrings(const Bytes& body, const std::vector<std::size_t>& breaks)
{
    Bytes bytes;
    std::size_t start = 0;
    std::uint16_t type = 0x00FC;
    for (std::size_t end : breaks) {
        append(bytes, record(type, Bytes(body.begin() + static_cast<std::ptrdiff_t>(start),
                                         body.begin() + static_cast<std::ptrdiff_t>(end))));
        type = 0x003C;
        start = end;
    }
    append(bytes,
           record(type, Bytes(body.begin() + static_cast<std::ptrdiff_t>(start), body.end())));
    return bytes;
}

Bytes workbookFile(const Bytes& stream, const std::string& name,
                   const std::vector<std::pair<std::string, Bytes>>& more)
{
    CompoundFileBuilder builder;
    builder.addStream(name, stream);
    for (const auto& [streamName, bytes] : more)
        builder.addStream(streamName, bytes);
    return builder.build();
}

}  // namespace flatdoc::testing::biff
