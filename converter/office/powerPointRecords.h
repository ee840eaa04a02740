#pragma once
// Records of the "PowerPoint Document" stream: an 8-byte header, then the body.

#include <cstddef>
#include <cstdint>

namespace flatdoc::powerpoint {

inline constexpr const char* kStreamName = "PowerPoint Document";

inline constexpr std::uint32_t kRecordHeaderSize = 8;
inline constexpr std::uint16_t kTextCharsAtom = 4000;   // 0x0FA0, 16-bit characters
inline constexpr std::uint16_t kTextBytesAtom = 4008;   // 0x0FA8, 8-bit characters
inline constexpr std::uint16_t kCString = 4026;         // 0x0FBA, 16-bit characters
// First header field of a container of instance 0 (version 15 in the low four bits).
inline constexpr std::uint16_t kInstanceZeroContainer = 0x000F;

// The current block of the stream plus room for the bytes carried over from the previous one.
inline constexpr std::size_t kWindowSize = 516;
inline constexpr std::size_t kMaxLineCharacters = 2499;

inline constexpr const char* kCannotInitializeMessage = "Can't initialize OLE reader\n";

enum class ParserState : int { insideWideText = 0, insideByteText = 1, atRecordHeader = 2 };

}  // namespace flatdoc::powerpoint
