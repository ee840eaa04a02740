#pragma once
// Names of parts inside a package, and the links between them.

#include <string>
#include <string_view>

namespace flatdoc::zip {

// The part that `target` names when written in the part `source` ("word/document.xml" and
// "media/a.png" give "word/media/a.png"; an absolute "/x" gives "x"). ".." steps up, never above
// the package's root; "." and empty segments drop out. A reference to an outside address
// (with a scheme such as "http:") gives an empty name.
std::string resolvePartName(std::string_view source, std::string_view target);

// The relationships part of `part` ("word/document.xml" gives "word/_rels/document.xml.rels").
std::string relationshipsPartOf(std::string_view part);

}  // namespace flatdoc::zip
