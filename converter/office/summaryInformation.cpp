/*
 * Copies each of the two summary streams into memory, finds wanted values in its first section and
 * appends them to the document as UTF-8 text. The section begins with an index of identifiers and
 * offsets, and each value carries its own type, which selects the decoder. The index is walked
 * once for the code page before any value is decoded, because byte strings depend on it and the
 * page may be listed anywhere.
 */
#include "converter/office/summaryInformation.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "converter/document/codePageDecoder.h"
#include "converter/document/utf8Property.h"
#include "converter/document/utf8Text.h"
#include "converter/office/cfbStream.h"
#include "converter/office/littleEndian.h"

namespace flatdoc {

namespace {

// A property set is a few hundred bytes; past this a stream is not read further.
constexpr std::size_t kMostStreamBytes = 1 << 20;

// Value types.
constexpr std::uint16_t kShortInteger = 2;
constexpr std::uint16_t kByteString = 30;
constexpr std::uint16_t kWideString = 31;
constexpr std::uint16_t kFileTime = 64;

// The property that tells in which code page the byte strings of its set are written.
constexpr std::uint32_t kCodePageProperty = 1;
constexpr std::uint16_t kUtf16CodePage = 1200;

struct PropertyName {
    std::uint32_t id;
    const char* name;
};

// Values are appended in the order of this table, whatever order the stream's index has.
constexpr std::array kPropertyNames{
    PropertyName{2, "title"},     PropertyName{3, "subject"},   PropertyName{4, "author"},
    PropertyName{5, "keywords"},  PropertyName{6, "comment"},   PropertyName{8, "operator"},
    PropertyName{12, "creation"}, PropertyName{13, "revision"}, PropertyName{18, "creator"},
};

// Of the document summary information.
constexpr std::array kDocumentPropertyNames{
    PropertyName{2, "category"}, PropertyName{14, "manager"}, PropertyName{15, "company"}};

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeTo1970 = 116444736000000000;

// Returns at most kMostStreamBytes of the stream, or nothing when it cannot be opened. The reader
// is freed on both ways out.
std::vector<std::uint8_t> readStream(Document& document, const char* name)
{
    cfb::CompoundFileReader reader;
    reader.reportsMissingStream = false;
    std::array<std::uint8_t, cfb::kSectorSize> block{};
    std::int32_t blockLength = 0;
    std::uint32_t streamSize = 0;
    std::vector<std::uint8_t> bytes;
    // Opening already delivers the first block, so the loop below appends before it reads.
    if (cfb::openCompoundStream(document, reader, name, block.data(), blockLength, streamSize) !=
        0) {
        cfb::freeCompoundFileReader(reader);
        return bytes;
    }
    std::size_t wanted = std::min<std::size_t>(streamSize, kMostStreamBytes);
    while (blockLength > 0 && bytes.size() < wanted) {
        // The last block is cut to the stream's size: of 1000 bytes in 512-byte blocks, the second
        // gives 488.
        std::size_t taken =
            std::min<std::size_t>(static_cast<std::size_t>(blockLength), wanted - bytes.size());
        bytes.insert(bytes.end(), block.begin(),
                     block.begin() + static_cast<std::ptrdiff_t>(taken));
        if (bytes.size() >= wanted)
            break;
        blockLength = cfb::readNextStreamBlock(document, reader, block.data());
    }
    cfb::freeCompoundFileReader(reader);
    return bytes;
}

// NULs are dropped, so a terminator counted in the length leaves no trace. Code page 1200 means
// 16-bit units even in a byte string; a page without a decoder is read as Windows-1252.
std::string decodeByteString(std::span<const std::uint8_t> bytes, std::uint16_t codePage)
{
    std::string text;
    char encoded[kMostUtf8Bytes];
    auto append = [&](char32_t character) {
        if (character != 0 && !isDroppedControl(character))
            text.append(encoded, encodeUtf8(character, encoded));
    };
    if (codePage == kUtf16CodePage) {
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            char32_t unit = bytes[at] | (bytes[at + 1] << 8);
            if (!isHighSurrogate(unit) && !isLowSurrogate(unit))
                append(unit);
        }
        return text;
    }
    std::unique_ptr<CodePageDecoder> decoder = CodePageDecoder::open(codePage);
    if (!decoder)
        decoder = CodePageDecoder::open(kWindows1252CodePage);
    char32_t characters[2];
    for (std::uint8_t byte : bytes) {
        std::size_t count = decoder ? decoder->decode(byte, characters) : 0;
        for (std::size_t index = 0; index < count; ++index)
            append(characters[index]);
    }
    return text;
}

// Joins surrogate pairs and drops unpaired halves: D83D DE00 becomes the single character U+1F600.
// An odd last byte is ignored.
std::string decodeWideString(std::span<const std::uint8_t> units)
{
    std::string text;
    char encoded[kMostUtf8Bytes];
    for (std::size_t at = 0; at + 1 < units.size(); at += 2) {
        char32_t unit = units[at] | (units[at + 1] << 8);
        if (isHighSurrogate(unit) && at + 3 < units.size()) {
            char32_t low = units[at + 2] | (units[at + 3] << 8);
            if (isLowSurrogate(low)) {
                text.append(encoded, encodeUtf8(combineSurrogates(unit, low), encoded));
                // Steps over the low half just used. When the next unit is no low half, only the
                // high one is skipped and the next pass looks at that unit by itself.
                at += 2;
            }
            continue;
        }
        if (unit != 0 && !isDroppedControl(unit) && !isLowSurrogate(unit) && !isHighSurrogate(unit))
            text.append(encoded, encodeUtf8(unit, encoded));
    }
    return text;
}

// Cuts the range to what the section holds, since a length from the file may reach past its end
// and subspan does not check.
std::span<const std::uint8_t> bytesAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      std::size_t count)
{
    if (offset >= bytes.size())
        return {};
    return bytes.subspan(offset, std::min(count, bytes.size() - offset));
}

// The value of the property at `offset` of the section, as text; empty when it has none.
std::string propertyValue(std::span<const std::uint8_t> section, std::size_t offset,
                          std::uint16_t codePage)
{
    // A value is its type, then at offset + 4 a length for strings, whose characters start at
    // offset + 8. A file time has its low half where the length would be.
    std::uint16_t type = readUint16(section, offset);
    std::uint32_t count = readUint32(section, offset + 4);
    switch (type) {
    case kByteString: return decodeByteString(bytesAt(section, offset + 8, count), codePage);
    case kWideString:
        // The length counts 16-bit units. It is widened before doubling, as 0x80000000 would wrap
        // to 0 in 32 bits.
        return decodeWideString(bytesAt(section, offset + 8, static_cast<std::size_t>(count) * 2));
    case kFileTime: {
        auto fileTime = static_cast<std::int64_t>(
            readUint32(section, offset + 4) |
            static_cast<std::uint64_t>(readUint32(section, offset + 8)) << 32);
        // Zero says no date.
        if (fileTime <= 0)
            return {};
        // Ten million intervals make a second, so 116444736010000000 becomes second 1 of 1970.
        return isoDateTimeText((fileTime - kFileTimeTo1970) / 10000000);
    }
    default: return {};
    }
}

// The properties of `names` found in the first section of the property set `streamName`.
void readPropertySet(Document& document, const char* streamName,
                     std::span<const PropertyName> names)
{
    std::vector<std::uint8_t> stream = readStream(document, streamName);
    std::span<const std::uint8_t> bytes(stream);
    // The section offset in bytes 44 to 47 is the last header field needed, hence the minimum of
    // 48.
    if (bytes.size() < 48 || readUint16(bytes, 0) != 0xFFFE)
        return;
    std::size_t sectionOffset = readUint32(bytes, 44);
    if (sectionOffset >= bytes.size())
        return;
    std::span<const std::uint8_t> section = bytes.subspan(sectionOffset);
    // Offsets in the index count from the start of the section, not of the stream. The index
    // itself starts at byte 8, after the size and this count.
    std::uint32_t count = readUint32(section, 4);
    // Each property takes eight bytes of the index: the count only goes as far as they reach.
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, section.size() / 8));

    std::uint16_t codePage = kWindows1252CodePage;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::size_t entry = 8 + static_cast<std::size_t>(index) * 8;
        if (readUint32(section, entry) == kCodePageProperty &&
            readUint16(section, readUint32(section, entry + 4)) == kShortInteger)
            codePage = readUint16(section, readUint32(section, entry + 4) + 4);
    }
    // The first index entry with the identifier is used and later duplicates are ignored.
    for (const PropertyName& property : names) {
        for (std::uint32_t index = 0; index < count; ++index) {
            std::size_t entry = 8 + static_cast<std::size_t>(index) * 8;
            if (readUint32(section, entry) != property.id)
                continue;
            std::string value = propertyValue(section, readUint32(section, entry + 4), codePage);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            appendUtf8Property(document, property.name, value);
            break;
        }
    }
}

}  // namespace

void readSummaryInformation(Document& document)
{
    // An octal escape ends after three digits; a hexadecimal one would swallow the D that starts
    // the second name.
    readPropertySet(document, "\005SummaryInformation", kPropertyNames);
    readPropertySet(document, "\005DocumentSummaryInformation", kDocumentPropertyNames);
}

}  // namespace flatdoc
