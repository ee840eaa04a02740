#pragma once
// Which reader an input goes to: from its extension, and for doc and rtf from its first bytes.

#include <cstddef>
#include <span>

#include "converter/document/Document.h"

namespace flatdoc {

// Bytes read from a doc or rtf input to tell Word from RTF.
inline constexpr std::size_t kContentSniffSize = 1024;

// Whether a compound file holds a workbook: a look into its directory, which the office readers
// know how to take and hand in through the program.
using WorkbookProbe = bool (*)(ByteStream& input);

// The kind of the input at `path`. A PDF (from "%PDF-") and, when `isWorkbook` is given, a
// compound file that holds a workbook are known by their content whatever their extension; any
// other input by its extension, and for doc and rtf by its first bytes (an input that cannot be
// read, null included, is unrecognised).
DocumentKind detectDocumentKind(const char* path, ByteStream* input,
                                WorkbookProbe isWorkbook = nullptr);

// The kind by the extension alone, and for doc and rtf the first bytes: what
// detectDocumentKind gives for any input that is no package.
DocumentKind detectKindByName(const char* path, ByteStream* input);

// The content test for doc and rtf inputs: word, rtf or unrecognised.
DocumentKind detectWordOrRtfContent(std::span<const unsigned char> firstBytes);

// True when the name's part from its last "." equals ".htm" or ".html", in any case.
bool hasHtmlExtension(const char* path);

}  // namespace flatdoc
