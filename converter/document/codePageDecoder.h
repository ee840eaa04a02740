#pragma once
// Characters of a code page, through the conversion library, for the text mode that decodes
// them. Single-byte code pages become a table built once; double-byte ones pair a lead byte
// with the trail byte that follows it, however far apart the two are read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct UConverter;

namespace flatdoc {

inline constexpr std::int32_t kWindows1252CodePage = 1252;

class CodePageDecoder {
public:
    // The decoder of a Windows code page number (1252, 1251, 932, ...; 10000 and up for the
    // Macintosh ones, 437 and 850 for the PC ones, 50220 and up for ISO-2022 and HZ, 65000 for
    // UTF-7); null when the library does not know it.
    static std::unique_ptr<CodePageDecoder> open(std::int32_t codePage);
    // The decoder of a character-set label as pages and mail name them ("windows-1251").
    static std::unique_ptr<CodePageDecoder> openNamed(const char* name);

    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Takes one byte and writes the characters it completes into `out` (room for 2): none for a
    // lead byte, which waits for its trail. Bytes that the code page does not map give nothing.
    std::size_t decode(unsigned char byte, char32_t* out);
    // Drops a lead byte still waiting for its trail.
    void reset();
    bool waitsForTrailByte() const { return pendingLead_; }
    bool isSingleByte() const { return !converter_; }
    // True when each ASCII byte outside a pair stands for itself, so that a reader may copy it
    // as it is. A stateful code page (ISO-2022-JP, HZ, UTF-7) must get every byte: its escapes
    // and shifts are ASCII bytes.
    bool readsAsciiAsItself() const { return asciiAsItself_; }

    // The table of a single-byte code page: what each byte stands for, 0 where nothing.
    const std::array<char32_t, 256>& table() const { return table_; }

private:
    CodePageDecoder() = default;
    static std::unique_ptr<CodePageDecoder> fromConverter(UConverter* converter);

    std::array<char32_t, 256> table_{};
    UConverter* converter_ = nullptr;  // double-byte code pages only
    bool pendingLead_ = false;
    bool asciiAsItself_ = true;
};

// The table of Windows-1252, built once.
const std::array<char32_t, 256>& windows1252Table();

}  // namespace flatdoc
