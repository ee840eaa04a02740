/*
 * Reads the links of one part, or of the package itself, into a list in file order, and searches
 * that list by type or id. Both searches go from the front, so the first of several matches wins,
 * and return a pointer into the caller's vector, valid only while that vector is unchanged.
 */
#include "converter/ooxml/relationships.h"

#include "converter/zip/packagePaths.h"
#include "converter/zip/xmlPartParser.h"

namespace flatdoc::ooxml {

namespace {

// More links than any real part has: a directory that loops or repeats is cut here.
constexpr std::size_t kRelationshipLimit = 100000;

class RelationshipsHandler : public zip::XmlHandler {
public:
    RelationshipsHandler(std::string_view source, std::vector<Relationship>& found)
        : source_(source), found_(found)
    {
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        if (name != "Relationship" || found_.size() >= kRelationshipLimit)
            return;
        Relationship relationship;
        relationship.id = attributes.get("Id");
        std::string_view type = attributes.get("Type");
        std::size_t slash = type.rfind('/');
        // The strict and transitional forms of the standard use different addresses that end in
        // the same segment, so comparing the end serves both.
        relationship.type = slash == std::string_view::npos ? type : type.substr(slash + 1);
        // Targets are relative to the source part: "slides/slide1.xml" in "ppt/presentation.xml"
        // means "ppt/slides/slide1.xml". An outside link is still listed, with an empty target.
        if (attributes.get("TargetMode") != "External")
            relationship.target = zip::resolvePartName(source_, attributes.get("Target"));
        found_.push_back(std::move(relationship));
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}

private:
    std::string source_;
    std::vector<Relationship>& found_;
};

}  // namespace

std::vector<Relationship> readRelationships(zip::Archive& archive, std::string_view part,
                                            const char* path)
{
    std::vector<Relationship> found;
    std::string name = part.empty() ? std::string("_rels/.rels") : zip::relationshipsPartOf(part);
    RelationshipsHandler handler(part, found);
    zip::parsePart(archive, name, handler, path);
    return found;
}

const Relationship* findByType(const std::vector<Relationship>& relationships,
                               std::string_view type)
{
    for (const Relationship& relationship : relationships)
        if (relationship.type == type && !relationship.target.empty())
            return &relationship;
    return nullptr;
}

// Unlike findByType, this also returns outside links, whose target is empty.
const Relationship* findById(const std::vector<Relationship>& relationships, std::string_view id)
{
    for (const Relationship& relationship : relationships)
        if (relationship.id == id)
            return &relationship;
    return nullptr;
}

}  // namespace flatdoc::ooxml
