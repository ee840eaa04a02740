/*
 * Builds integers byte by byte, so the host's byte order and alignment do not matter; signed reads
 * convert the unsigned results.
 */
#pragma once
// Little-endian field reads from byte spans; an offset past the span reads as 0.

#include <cstddef>
#include <cstdint>
#include <span>

namespace flatdoc {

inline std::uint16_t readUint16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Testing the offset first keeps the subtraction from wrapping; a field cut short, such as
    // offset 4 of 5 bytes, also gives 0.
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return 0;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t readUint32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return 0;
    // Widened before the shift, as 0x80 or more shifted by 24 does not fit a 32-bit int.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline std::int32_t readInt32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readUint32(bytes, offset));
}

inline std::int16_t readInt16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Bytes FE FF give 0xFFFE, hence -2.
    return static_cast<std::int16_t>(readUint16(bytes, offset));
}

}  // namespace flatdoc
