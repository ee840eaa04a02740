#pragma once
// The parts of an archive that has no readable directory (one cut short, say), found by walking
// its local headers from the start.

#include <memory>

#include "converter/zip/zipArchive.h"

namespace flatdoc::zip {

// Null when not even one local header is there.
std::unique_ptr<Archive> openByLocalHeaders(ByteStream& input, const char* path);

// Wraps `inner` so that it stops at the inflation bound of a part stored in `storedSize` bytes.
std::unique_ptr<PartReader> boundPart(std::unique_ptr<PartReader> inner, std::uint64_t storedSize,
                                      std::string_view name, const char* path);

}  // namespace flatdoc::zip
