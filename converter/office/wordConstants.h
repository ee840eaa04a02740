#pragma once
// Named values of the Word reader: signatures, File Information Block fields, limits, messages.

#include <array>
#include <cstddef>
#include <cstdint>

namespace flatdoc::word {

// A Word file without a compound-file wrapper begins with these two bytes.
inline constexpr std::array<std::uint8_t, 2> kPlainWordSignature{0xDB, 0xA5};
inline constexpr std::size_t kSignatureProbeSize = 8;

// File Information Block: the first 32 bytes are all the reader looks at.
inline constexpr std::size_t kFibReadSize = 32;
inline constexpr std::size_t kFibFlags = 0x0A;
inline constexpr std::uint16_t kFibEncryptedFlag = 0x0100;
inline constexpr std::size_t kFibCharsetCode = 0x14;
inline constexpr std::size_t kFibTextStart = 0x18;
inline constexpr std::size_t kFibTextEnd = 0x1C;

// The directory scan for the "WordDocument" entry.
inline constexpr const char* kWordStreamName = "WordDocument";
inline constexpr std::size_t kWordStreamNameLength = 12;
inline constexpr std::size_t kHeaderProbeSize = 1024;
inline constexpr std::size_t kScanWindowSize = 1024;
// How far one examined offset reaches; consecutive windows overlap by this much.
inline constexpr std::size_t kScanViewSize = 26;

// Reading lines.
inline constexpr std::size_t kChunkSize = 2047;
inline constexpr std::size_t kMaxLineCharacters = 4999;

// Word's control characters in the text stream.
inline constexpr std::uint8_t kFootnoteReference = 0x02;
inline constexpr std::uint8_t kCellOrRowEnd = 0x07;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineBreak = 0x0B;
inline constexpr std::uint8_t kPageOrSectionBreak = 0x0C;
inline constexpr std::uint8_t kParagraphMark = 0x0D;
inline constexpr std::uint8_t kNonBreakingHyphen = 0x1E;
inline constexpr std::uint8_t kOptionalHyphen = 0x1F;
inline constexpr std::uint8_t kFirstPrintable = 0x20;
// The byte pair 0xFE 0xFF is passed over.
inline constexpr std::uint8_t kSkippedPairFirst = 0xFE;
inline constexpr std::uint8_t kSkippedPairSecond = 0xFF;

inline constexpr const char* kNotWordFileMessage = "not word file\n";
inline constexpr const char* kNotWordFormatMessage = "Not MS Word format\n";
inline constexpr const char* kNoWordDocumentEntryMessage = "unable to find WordDocument entry\n";
inline constexpr const char* kNonStandardCharsetFormat =
    "not standard charset, output might be incorrect, charset code : %d\n";
inline constexpr const char* kEncryptedMessage = "File encrypted, unable to read\n";

}  // namespace flatdoc::word
