#pragma once
// Signed results of the converter: zero or a count is success, a negative code is a failure.

namespace flatdoc {

// One name per value; what a result means to its caller is said where it is returned.
inline constexpr int kFailed = -1;    // nothing more to read (lines, a chain, properties), or
                                      // the input or output cannot be opened
inline constexpr int kRefused = -2;   // the request cannot be taken up: no reader for the
                                      // kind, a reader that would not start, a wrong command line
inline constexpr int kWrongFormat = -3;        // the input is not of the expected format
inline constexpr int kConverterUnavailable = -8;  // the character-set converter cannot be opened
inline constexpr int kCompoundStreamUnavailable = -11;  // the presentation stream cannot be opened
inline constexpr int kDepotError = -14;        // a broken block depot or chain
inline constexpr int kEncrypted = -19;         // the document is encrypted
inline constexpr int kNoWordDocumentEntry = -20;  // the compound file holds no Word stream

}  // namespace flatdoc
