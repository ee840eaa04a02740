#pragma once
// The page's text in UTF-8, for the scan that decodes characters.

#include <memory>

#include "converter/document/ByteStream.h"
#include "converter/document/byteWindow.h"

namespace flatdoc::html {

// Gives the page's text as UTF-8: its first bytes as they are while every encoding reads them
// so; from the first that not every one does, after the page's encoding is found
// (htmlEncoding.h), the bytes themselves when they are UTF-8, else converted piece by piece,
// `pieceSize` bytes of the input at a time; the converter keeps a character that a piece's end
// cuts whole.
std::unique_ptr<ByteSource> openPageText(ByteStream& input, std::size_t pieceSize);

}  // namespace flatdoc::html
