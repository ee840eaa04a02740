#pragma once
// Decoding characters: the containers that the record being read lies in, so that the text a
// person reads (slides, notes, comments) is told from the masters' texts, tag names and stubs.

#include <array>
#include <cstdint>
#include <span>

#include "converter/office/powerPointRecords.h"

namespace flatdoc::powerpoint {

class ContainerPath {
public:
    // Leaves the containers that end at or before `offset`, the stream offset of a header.
    void closeEndedBefore(std::uint64_t offset);
    // Enters a container whose body ends at stream offset `end`.
    void open(std::uint16_t type, std::uint64_t end);
    // The type of the innermost container, 0 at the top of the stream.
    std::uint16_t innermost() const;
    bool inside(std::uint16_t type) const;
    // Marks the innermost container as a master: nothing in it is the deck's own text.
    void markInnermostAsMaster();
    bool insideMaster() const;

private:
    struct OpenContainer {
        std::uint16_t type = 0;
        std::uint64_t end = 0;
        bool master = false;
    };
    std::array<OpenContainer, kMostRememberedContainers> open_{};
    std::size_t depth_ = 0;
};

// True when a text record of `type` and `instance` at the end of `path` is text that a person
// reads; `firstBytes` are the first bytes of its body (up to two), `length` its length.
bool isReadText(const ContainerPath& path, std::uint16_t type, std::uint16_t instance,
                std::span<const std::uint8_t> firstBytes, std::uint32_t length);

// True when a record of `type`, found at the end of `path`, is entered like a container.
bool entersAsContainer(const ContainerPath& path, std::uint16_t type,
                       std::uint16_t versionAndInstance);

}  // namespace flatdoc::powerpoint
