#pragma once
// A part's relationships: what each of its links (r:id) leads to, and of what type.

#include <string>
#include <string_view>
#include <vector>

#include "converter/zip/zipArchive.h"

namespace flatdoc::ooxml {

struct Relationship {
    std::string id;
    std::string type;    // the last segment of the type's address ("officeDocument", "slide")
    std::string target;  // the part's name in the package; empty for an outside address
};

// The relationships of `part` ("" for the package's own); empty when it has none.
std::vector<Relationship> readRelationships(zip::Archive& archive, std::string_view part,
                                            const char* path);

// The first relationship of `type`, or null.
const Relationship* findByType(const std::vector<Relationship>& relationships,
                               std::string_view type);
const Relationship* findById(const std::vector<Relationship>& relationships, std::string_view id);

}  // namespace flatdoc::ooxml
