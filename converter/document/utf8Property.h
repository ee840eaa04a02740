#pragma once
// A document property whose name and value are already UTF-8 (from a reader that decodes them
// itself), appended to the document's list.

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/document/Document.h"

namespace flatdoc {

// Appends `name: value`; an empty value, or one that is not valid UTF-8, is left out.
void appendUtf8Property(Document& document, std::string_view name, std::string_view value);

// A moment as dates are shown: "2009-10-03 14:05:09" (ISO 8601, UTC).
std::string isoDateTimeText(std::int64_t secondsSince1970);

}  // namespace flatdoc
