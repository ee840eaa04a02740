#pragma once
// Runs a whole conversion, both modes, on bytes under a given extension: in memory (the readers'
// targets), or through the real command line and files (one target keeps that road covered).

#include <cstddef>
#include <cstdint>

namespace flatdoc::fuzz {

// The input is read from memory and the text written to memory, through the same readers and
// line loop as the command line's.
void convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension);

// The input is written to a file and the command line run on it, its output going to a file.
void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace flatdoc::fuzz
