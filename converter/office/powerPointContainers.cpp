#include "converter/office/powerPointContainers.h"

namespace flatdoc::powerpoint {

void ContainerPath::closeEndedBefore(std::uint64_t offset)
{
    while (depth_ > 0 && open_[depth_ - 1].end <= offset)
        --depth_;
}

void ContainerPath::open(std::uint16_t type, std::uint64_t end)
{
    // A container past the limit is not remembered; those around it still are.
    if (depth_ < open_.size())
        open_[depth_++] = OpenContainer{type, end, type == kMainMasterContainer};
}

std::uint16_t ContainerPath::innermost() const
{
    return depth_ == 0 ? 0 : open_[depth_ - 1].type;
}

bool ContainerPath::inside(std::uint16_t type) const
{
    for (std::size_t index = 0; index < depth_; ++index)
        if (open_[index].type == type)
            return true;
    return false;
}

void ContainerPath::markInnermostAsMaster()
{
    if (depth_ > 0)
        open_[depth_ - 1].master = true;
}

bool ContainerPath::insideMaster() const
{
    for (std::size_t index = 0; index < depth_; ++index)
        if (open_[index].master)
            return true;
    return false;
}

bool isReadText(const ContainerPath& path, std::uint16_t type, std::uint16_t instance,
                std::span<const std::uint8_t> firstBytes, std::uint32_t length)
{
    if (path.insideMaster())
        return false;
    // The data of a programmable tag holds no text but a comment's.
    if (path.inside(kBinaryTagData))
        return path.innermost() == kCommentContainer && type == kCString &&
               instance == kCommentTextInstance;
    // A link's name, target and place in the list of the deck's links: the slide shows the
    // linked text itself.
    if (path.innermost() == kHyperlinkContainer)
        return false;
    // A tag's name ("___PPT10") and value.
    if (type == kCString &&
        (path.innermost() == kProgStringTag || path.innermost() == kProgBinaryTag))
        return false;
    // A lone "*" stands where the slide number or the date goes: no text of the deck.
    bool wide = type != kTextBytesAtom;
    if (length == (wide ? 2u : 1u) && !firstBytes.empty() && firstBytes[0] == '*' &&
        (!wide || (firstBytes.size() > 1 && firstBytes[1] == 0)))
        return false;
    return true;
}

bool entersAsContainer(const ContainerPath& path, std::uint16_t type,
                       std::uint16_t versionAndInstance)
{
    if (versionAndInstance == kInstanceZeroContainer)
        return true;
    // A tag's data is not marked as a container, but holds the comments of a slide.
    return type == kBinaryTagData && path.innermost() == kProgBinaryTag;
}

}  // namespace flatdoc::powerpoint
