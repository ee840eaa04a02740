/*
 * Turns the strings of workbook records into text appended to a caller's buffer. `TextDecoder`
 * holds the state that spans characters (a pending surrogate, the code page decoder), so
 * `beginString` must come before each string's characters. Two readers take a string that lies
 * within one record and return the offset after it; the shared string table instead goes through a
 * cursor that crosses record boundaries. With `decoding_` off, bytes are passed on without
 * conversion to UTF-8, apart from control characters.
 */
#include "converter/office/biffText.h"

#include <algorithm>
#include <optional>

#include "converter/document/utf8Text.h"
#include "converter/office/biffRecords.h"
#include "converter/office/littleEndian.h"

namespace flatdoc::biff {

namespace {

// Flags byte of a BIFF8 string.
constexpr std::uint8_t kWideCharacters = 0x01;
// A 32-bit byte count stands in the header, and that many bytes follow the characters and runs.
constexpr std::uint8_t kHasPhonetic = 0x04;
// A 16-bit number of runs stands in the header, ahead of the phonetic size; the runs themselves
// follow the characters.
constexpr std::uint8_t kHasRuns = 0x08;
constexpr std::size_t kRunSize = 4;

// Any `countBytes` other than 1 reads 16 bits, while the callers advance by `countBytes` itself,
// so it has to be 1 or 2.
std::uint32_t readCount(std::span<const std::uint8_t> body, std::size_t offset, int countBytes)
{
    if (countBytes == 1)
        return offset < body.size() ? body[offset] : 0;
    return readUint16(body, offset);
}

// Clamps to the body, so a string whose count claims too much yields the bytes that are there. The
// offset test comes first because the subtraction below would wrap around for an offset past the
// end.
std::span<const std::uint8_t> bytesFrom(std::span<const std::uint8_t> body, std::size_t offset,
                                        std::size_t count)
{
    if (offset >= body.size())
        return {};
    return body.subspan(offset, std::min(count, body.size() - offset));
}

}  // namespace

void TextDecoder::setCodePage(std::uint16_t codePage)
{
    // UTF-16 needs no byte decoder, so that value leaves the present one in place, as does a page
    // that cannot be opened.
    if (!decoding_ || codePage == kUtf16CodePage)
        return;
    std::int32_t number = codePage;
    if (codePage == kMacRomanCodePage)
        number = 10000;
    else if (codePage == kWindows1252Alias)
        number = kWindows1252CodePage;
    // Code pages in use are Windows, Mac and PC ones; an unknown one keeps Windows-1252.
    if (auto decoder = CodePageDecoder::open(number))
        codePage_ = std::move(decoder);
}

// Without this, half a surrogate pair or an unfinished multibyte character at the end of one
// string could combine with the start of the next.
void TextDecoder::beginString()
{
    surrogates_.drop();
    if (codePage_)
        codePage_->reset();
}

// Tabs and line breaks become spaces, so a cell's text stays on one line with its words apart.
void TextDecoder::appendCharacter(char32_t character, std::string& out)
{
    if (character == '\t' || character == '\r' || character == '\n') {
        out.push_back(' ');
        return;
    }
    if (character == 0 || isDroppedControl(character))
        return;
    char encoded[kMostUtf8Bytes];
    out.append(encoded, encodeUtf8(character, encoded));
}

// Bytes from 0x80 up go out as they are, not as UTF-8.
void TextDecoder::appendByte(std::uint8_t byte, std::string& out)
{
    if (byte == '\t' || byte == '\r' || byte == '\n')
        out.push_back(' ');
    else if (byte >= 0x20)
        out.push_back(static_cast<char>(byte));
}

void TextDecoder::appendCompressed(std::span<const std::uint8_t> bytes, std::string& out)
{
    // A string can change from wide to compressed at a record boundary; an 8-bit character cannot
    // complete a pair left open there.
    surrogates_.drop();
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Printable ASCII, the bulk of most strings, is the same in both modes: a run at a time.
        std::size_t run = at;
        while (run < bytes.size() && bytes[run] >= 0x20 && bytes[run] < 0x7F)
            ++run;
        out.append(reinterpret_cast<const char*>(bytes.data()) + at, run - at);
        if (run == bytes.size())
            break;
        // A compressed character is a 16-bit one without its zero high byte, so its value is the
        // code point whatever the code page: E9 becomes C3 A9 when decoding and stays E9
        // otherwise.
        if (decoding_)
            appendCharacter(bytes[run], out);
        else
            appendByte(bytes[run], out);
        at = run + 1;
    }
}

void TextDecoder::appendWide(std::span<const std::uint8_t> units, std::string& out)
{
    // An odd last byte is left out, as it is only half a unit.
    for (std::size_t at = 0; at + 1 < units.size(); at += 2) {
        char32_t unit = units[at] | (units[at + 1] << 8);
        if (!decoding_) {
            appendByte(units[at], out);
            continue;
        }
        // Nothing comes back while a high surrogate waits for its partner: D83D yields no
        // character, then DE00 yields U+1F600.
        if (const std::optional<char32_t> character = surrogates_.take(unit))
            appendCharacter(*character, out);
    }
}

void TextDecoder::appendCodePage(std::span<const std::uint8_t> bytes, std::string& out)
{
    if (!decoding_) {
        for (std::uint8_t byte : bytes)
            appendByte(byte, out);
        return;
    }
    if (!codePage_) {
        const auto& table = windows1252Table();
        for (std::uint8_t byte : bytes)
            appendCharacter(table[byte], out);
        return;
    }
    char32_t characters[2];
    for (std::uint8_t byte : bytes) {
        // The number of characters need not match the number of bytes, so the decoder's count
        // drives the inner loop.
        std::size_t count = codePage_->decode(byte, characters);
        for (std::size_t index = 0; index < count; ++index)
            appendCharacter(characters[index], out);
    }
}

// The result is computed from the header's counts and not clamped, so it can lie past the body's
// end. For a 2-byte count of 3 and flags 0x09 with 2 runs, it is 2 + 1 + 2 + 6 + 8 = 19 bytes
// beyond `offset`.
std::size_t readUnicodeString(std::span<const std::uint8_t> body, std::size_t offset,
                              int countBytes, TextDecoder& decoder, std::string& out)
{
    std::uint32_t count = readCount(body, offset, countBytes);
    offset += static_cast<std::size_t>(countBytes);
    std::uint8_t flags = offset < body.size() ? body[offset] : 0;
    offset += 1;
    std::size_t runs = 0;
    std::size_t phonetic = 0;
    if (flags & kHasRuns) {
        runs = readUint16(body, offset);
        offset += 2;
    }
    if (flags & kHasPhonetic) {
        phonetic = readUint32(body, offset);
        offset += 4;
    }
    decoder.beginString();
    std::size_t width = (flags & kWideCharacters) ? 2 : 1;
    std::span<const std::uint8_t> characters = bytesFrom(body, offset, count * width);
    if (width == 2)
        decoder.appendWide(characters, out);
    else
        decoder.appendCompressed(characters, out);
    return offset + count * width + runs * kRunSize + phonetic;
}

// The count is in bytes, not characters, and no flags byte follows it.
std::size_t readByteString(std::span<const std::uint8_t> body, std::size_t offset, int countBytes,
                           TextDecoder& decoder, std::string& out)
{
    std::uint32_t count = readCount(body, offset, countBytes);
    offset += static_cast<std::size_t>(countBytes);
    decoder.beginString();
    decoder.appendCodePage(bytesFrom(body, offset, count), out);
    return offset + count;
}

namespace {

// Reads the shared string table across its records' boundaries.
class SharedStringCursor {
public:
    explicit SharedStringCursor(std::span<const std::vector<std::uint8_t>> records)
        : records_(records)
    {
    }

    // This may move the cursor to the next record, so it must not be called between a string's
    // header and its characters: the flags byte that opens the continuation would then be taken
    // for text.
    bool atEnd()
    {
        passEndedRecords();
        return record_ >= records_.size();
    }

    // Plain fields and skipped data run on over a boundary as they lie.
    std::uint32_t take(std::size_t count)
    {
        // Little-endian; if the table ends early, the bytes not read count as zero.
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < count && !atEnd(); ++index)
            value |= static_cast<std::uint32_t>(records_[record_][at_++]) << (8 * index);
        return value;
    }
    void skip(std::uint64_t count)
    {
        // After `atEnd` returns false at least one byte is left in the record, so each pass makes
        // progress.
        while (count > 0 && !atEnd()) {
            std::size_t taken = static_cast<std::size_t>(
                std::min<std::uint64_t>(count, records_[record_].size() - at_));
            at_ += taken;
            count -= taken;
        }
    }

    // `count` characters, the width chosen by `wide` and again by the flags byte that begins
    // each record they continue into (even when they begin there: only the header before them
    // runs over a boundary as it lies).
    void takeCharacters(std::uint32_t count, bool wide, TextDecoder& decoder, std::string& out)
    {
        // Tests `record_` directly, not `atEnd`, so that the boundary is handled below. The count
        // is in characters and survives a change of width: of 5 characters, 3 may end one record
        // as 3 bytes and 2 begin the next as 4 bytes after its flags.
        while (count > 0 && record_ < records_.size()) {
            const std::vector<std::uint8_t>& bytes = records_[record_];
            if (at_ == bytes.size()) {
                if (++record_ == records_.size())
                    break;
                at_ = 0;
                if (records_[record_].empty())
                    continue;
                wide = (records_[record_][at_++] & kWideCharacters) != 0;
                continue;
            }
            std::size_t width = wide ? 2 : 1;
            std::size_t taken = std::min<std::size_t>(count, (bytes.size() - at_) / width);
            if (taken == 0) {
                // Half a 16-bit character before the boundary: the writer broke the table.
                at_ = bytes.size();
                continue;
            }
            std::span<const std::uint8_t> run(bytes.data() + at_, taken * width);
            if (wide)
                decoder.appendWide(run, out);
            else
                decoder.appendCompressed(run, out);
            at_ += taken * width;
            count -= static_cast<std::uint32_t>(taken);
        }
    }

private:
    void passEndedRecords()
    {
        // The comparison is `>=` because the starting offset of 8 can exceed a short first record.
        while (record_ < records_.size() && at_ >= records_[record_].size()) {
            ++record_;
            at_ = 0;
        }
    }

    std::span<const std::vector<std::uint8_t>> records_;
    std::size_t record_ = 0;
    std::size_t at_ = 8;  // after the total and unique counts
};

}  // namespace

// All strings share one text, and `ends` holds where each stops: "ab", "" and "c" give 2, 2, 3.
// Empty strings get an entry too, which keeps the later indexes right.
SharedStrings readSharedStrings(std::span<const std::vector<std::uint8_t>> records,
                                TextDecoder& decoder)
{
    SharedStrings strings;
    if (records.empty())
        return strings;
    std::size_t bytes = 0;
    for (const std::vector<std::uint8_t>& record : records)
        bytes += record.size();
    // 8-bit characters, the most common, take as many bytes in the text as in the table.
    strings.text.reserve(bytes);
    std::uint32_t unique = readUint32(records[0], 4);
    // Each string takes at least three bytes: the count only reserves what the bytes can hold.
    strings.ends.reserve(std::min<std::size_t>(unique, bytes / 3));
    SharedStringCursor cursor(records);
    // A table cut short gives fewer strings than its count, the last perhaps incomplete.
    while (strings.size() < unique && !cursor.atEnd()) {
        std::uint32_t count = cursor.take(2);
        std::uint8_t flags = static_cast<std::uint8_t>(cursor.take(1));
        std::uint32_t runs = (flags & kHasRuns) ? cursor.take(2) : 0;
        std::uint32_t phonetic = (flags & kHasPhonetic) ? cursor.take(4) : 0;
        decoder.beginString();
        cursor.takeCharacters(count, (flags & kWideCharacters) != 0, decoder, strings.text);
        // Runs and phonetic data must be passed over, or the next header would be read from them.
        // The sum is 64-bit because the phonetic size alone can fill 32 bits.
        cursor.skip(static_cast<std::uint64_t>(runs) * kRunSize + phonetic);
        strings.ends.push_back(strings.text.size());
    }
    return strings;
}

}  // namespace flatdoc::biff
