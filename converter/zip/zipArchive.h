#pragma once
// A ZIP archive read through the document's byte stream: its part names, and each part inflated
// a chunk at a time.
//
// The directory at the archive's end says where each part lies. An archive cut short has none:
// its parts are then found by walking the local headers from the start, and each whole part is
// read. A part never inflates past its bound (kPartInflationLimit, or kPartInflationRatio times
// its stored size): it ends there with a diagnostic, keeping what came before.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/document/ByteStream.h"

namespace flatdoc::zip {

inline constexpr std::uint64_t kPartInflationLimit = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kPartInflationRatio = 200;
// Below this many inflated bytes the ratio is not applied: a small part of repeated markup may
// well pack tighter than the ratio.
inline constexpr std::uint64_t kRatioFloor = std::uint64_t{1} << 20;

// True when the first bytes begin like a ZIP archive (a local header, or the end record of an
// empty archive).
bool looksLikeZip(const unsigned char* bytes, std::size_t count);

// One part, read forward.
class PartReader {
public:
    virtual ~PartReader() = default;
    // Reads up to `count` inflated bytes; 0 at the end of the part, after a damaged stretch or at
    // its bound (reported once on standard error).
    virtual std::size_t read(void* destination, std::size_t count) = 0;
};

class Archive {
public:
    virtual ~Archive() = default;
    // Opens the archive on `input`, which must outlive it; null when it is no ZIP. `path` names
    // the input in diagnostics.
    static std::unique_ptr<Archive> open(ByteStream& input, const char* path);

    // The part named `name` (the first, when the directory names it twice), or null when it is
    // missing, encrypted or cannot be read.
    virtual std::unique_ptr<PartReader> openPart(std::string_view name) = 0;
    virtual bool contains(std::string_view name) const = 0;
    // True when the part is there but needs a password.
    virtual bool isEncrypted(std::string_view name) const = 0;
};

// Reads a whole part, up to `limit` bytes; false when it is missing or longer.
bool readWholePart(Archive& archive, std::string_view name, std::size_t limit, std::string& text);

}  // namespace flatdoc::zip
