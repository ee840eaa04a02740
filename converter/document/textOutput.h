#pragma once
// How a document's text reaches the output.

namespace flatdoc {

// As the document's own bytes (the default), or with its characters decoded and written as
// UTF-8.
enum class TextOutput { documentBytes, utf8 };

}  // namespace flatdoc
