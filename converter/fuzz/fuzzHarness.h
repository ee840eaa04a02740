#pragma once
// Runs a whole conversion, both modes, on bytes saved under a given extension.

#include <cstddef>
#include <cstdint>

namespace flatdoc::fuzz {

void convertBytes(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace flatdoc::fuzz
