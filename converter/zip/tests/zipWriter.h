#pragma once
// Writes small ZIP archives for the tests and benchmarks: parts stored or deflated, with a
// directory at the end. The offsets it reports let a test break the directory of an otherwise
// valid archive.

#include <cstdint>
#include <string>
#include <vector>

namespace flatdoc::testing {

class ZipWriter {
public:
    // Adds a part; deflated unless `stored`.
    ZipWriter& add(std::string name, std::string data, bool stored = false);
    // The whole archive.
    std::string build();

    // Where build put things: each part's local header, the directory and its end record.
    std::vector<std::size_t> localHeaderOffsets;
    std::size_t directoryOffset = 0;
    std::size_t endRecordOffset = 0;

private:
    struct Part {
        std::string name;
        std::string data;
        bool stored;
    };
    std::vector<Part> parts_;
};

// Deflates `data` (raw deflate, as a ZIP holds it).
std::string deflateRaw(const std::string& data);

// Writes the little-endian `value` of `size` bytes at `offset` of `bytes`.
void patchLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value, int size);

}  // namespace flatdoc::testing
