#pragma once
// Records of the "PowerPoint Document" stream: an 8-byte header, then the body.

#include <cstddef>
#include <cstdint>

namespace flatdoc::powerpoint {

inline constexpr const char* kStreamName = "PowerPoint Document";
// Present only in a deck saved with a password.
inline constexpr const char* kEncryptedSummaryName = "EncryptedSummary";

inline constexpr std::uint32_t kRecordHeaderSize = 8;
inline constexpr std::uint16_t kTextCharsAtom = 4000;   // 0x0FA0, 16-bit characters
inline constexpr std::uint16_t kTextBytesAtom = 4008;   // 0x0FA8, 8-bit characters
inline constexpr std::uint16_t kCString = 4026;         // 0x0FBA, 16-bit characters
// First header field of a container of instance 0 (version 15 in the low four bits).
inline constexpr std::uint16_t kInstanceZeroContainer = 0x000F;

// Records that tell, when characters are decoded, which text a person reads on the slides.
inline constexpr std::uint16_t kDocumentContainer = 0x03E8;
inline constexpr std::uint16_t kMainMasterContainer = 0x03F8;
inline constexpr std::uint16_t kNotesContainer = 0x03F0;
inline constexpr std::uint16_t kNotesAtom = 0x03F1;
inline constexpr std::uint16_t kProgStringTag = 0x1389;
inline constexpr std::uint16_t kProgBinaryTag = 0x138A;
inline constexpr std::uint16_t kBinaryTagData = 0x138B;  // records, though not marked so
inline constexpr std::uint16_t kCommentContainer = 0x2EE0;
inline constexpr std::uint16_t kHyperlinkContainer = 0x0FD7;
inline constexpr std::uint16_t kFontEntityAtom = 0x0FB7;
inline constexpr std::uint16_t kPersistDirectoryAtom = 0x1772;
inline constexpr std::uint16_t kSlideList = 0x0FF0;
inline constexpr std::uint16_t kMasterListInstance = 1;  // the list of the masters
inline constexpr std::uint16_t kSlidePersistAtom = 0x03F3;
inline constexpr std::uint32_t kMostFaceNameUnits = 32;  // a font's name, NUL-padded
inline constexpr std::uint16_t kCommentTextInstance = 1;   // of a comment's strings
// A slide identifier of a master has the high bit set; zero names no slide.
constexpr bool isMasterIdentifier(std::uint32_t slideIdentifier)
{
    return slideIdentifier == 0 || (slideIdentifier & 0x80000000u) != 0;
}
// Containers open at once, counted: deeper ones are entered without being remembered.
inline constexpr std::size_t kMostRememberedContainers = 64;

// The current block of the stream plus room for the bytes carried over from the previous one.
inline constexpr std::size_t kWindowSize = 516;
inline constexpr std::size_t kMaxLineCharacters = 2499;

inline constexpr const char* kCannotInitializeMessage = "Can't initialize OLE reader\n";

enum class ParserState : int { insideWideText = 0, insideByteText = 1, atRecordHeader = 2 };

}  // namespace flatdoc::powerpoint
