#pragma once
// The kind of a ZIP package told from what it holds, whatever its name: a package with
// "[Content_Types].xml" is Office Open XML, one whose "mimetype" part names an OpenDocument or
// EPUB type is that; and a flat OpenDocument is told from its root element.

#include <span>

#include "converter/document/ByteStream.h"
#include "converter/document/Document.h"

namespace flatdoc {

// The package kind of `input` (whose first bytes are `firstBytes`), or unrecognised.
DocumentKind detectPackageKind(std::span<const unsigned char> firstBytes, ByteStream& input);

// True for the extensions of Office Open XML documents (docx, xlsm, potx, ...), which a
// compound file bears when it wraps an encrypted package.
bool hasOfficeOpenXmlExtension(std::string_view extension);

}  // namespace flatdoc
