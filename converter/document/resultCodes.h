#pragma once
// Signed results of the converter: zero or a count is success, a negative code is a failure.

namespace flatdoc {

inline constexpr int kEndOfData = -1;          // no more lines, or a chain that ended
inline constexpr int kCannotOpenInput = -1;    // the input file cannot be opened
inline constexpr int kNoReader = -2;           // the kind has no reader, or its start failed
inline constexpr int kBadCommandLine = -2;     // wrong number of arguments
inline constexpr int kCannotOpenOutput = -1;   // the output file cannot be opened for writing
inline constexpr int kWrongFormat = -3;        // the input is not of the expected format
inline constexpr int kConverterUnavailable = -8;  // the character-set converter cannot be opened
inline constexpr int kCompoundStreamUnavailable = -11;  // the presentation stream cannot be opened
inline constexpr int kDepotError = -14;        // a broken block depot or chain
inline constexpr int kEncrypted = -19;         // the document is encrypted
inline constexpr int kNoWordDocumentEntry = -20;  // the compound file holds no Word stream

}  // namespace flatdoc
