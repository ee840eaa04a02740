#pragma once
// Record types of the Excel binary file format (BIFF2 to BIFF8), as far as the reader uses them.

#include <cstdint>

namespace flatdoc::biff {

// Beginning of a substream: the high byte of the type tells the version of BIFF2 to BIFF4.
inline constexpr std::uint16_t kBof2 = 0x0009;
inline constexpr std::uint16_t kBof3 = 0x0209;
inline constexpr std::uint16_t kBof4 = 0x0409;
inline constexpr std::uint16_t kBof = 0x0809;  // BIFF5, BIFF7 and BIFF8
inline constexpr std::uint16_t kEof = 0x000A;

inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kSharedStrings = 0x00FC;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kFormat = 0x041E;   // BIFF4 to BIFF8
inline constexpr std::uint16_t kFormat2 = 0x001E;  // BIFF2 and BIFF3
inline constexpr std::uint16_t kXf = 0x00E0;       // BIFF5 and BIFF8
inline constexpr std::uint16_t kXf2 = 0x0043;
inline constexpr std::uint16_t kXf3 = 0x0243;
inline constexpr std::uint16_t kXf4 = 0x0443;

// Cells. The BIFF2 forms have the low byte of their successors and three attribute bytes in
// place of the XF index.
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kLabel2 = 0x0004;
inline constexpr std::uint16_t kRichString = 0x00D6;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kNumber2 = 0x0003;
inline constexpr std::uint16_t kInteger2 = 0x0002;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kRk2 = 0x007E;  // written by some BIFF3 and BIFF4 programs
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kBoolErr2 = 0x0005;
inline constexpr std::uint16_t kFormula = 0x0006;  // BIFF2, BIFF5 and BIFF8
inline constexpr std::uint16_t kFormula3 = 0x0206;
inline constexpr std::uint16_t kFormula4 = 0x0406;
inline constexpr std::uint16_t kString = 0x0207;  // the text result of the formula before it
inline constexpr std::uint16_t kString2 = 0x0007;

// BOF substream types (BIFF5 and later).
inline constexpr std::uint16_t kWorkbookGlobals = 0x0005;
inline constexpr std::uint16_t kWorksheet = 0x0010;

// BOF version field of BIFF8.
inline constexpr std::uint16_t kBiff8Version = 0x0600;

// Code page values with a meaning of their own.
inline constexpr std::uint16_t kUtf16CodePage = 1200;
inline constexpr std::uint16_t kMacRomanCodePage = 0x8000;
inline constexpr std::uint16_t kWindows1252Alias = 0x8001;

// The most bytes a record body can hold, by its 16-bit length.
inline constexpr std::uint32_t kMaxRecordLength = 0xFFFF;

}  // namespace flatdoc::biff
