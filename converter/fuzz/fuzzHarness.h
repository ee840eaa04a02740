#pragma once
// Runs a whole conversion on bytes under a given extension: in memory (the readers' targets), or
// through the real command line and files (one target keeps that road covered).
//
// The input's last byte chooses the options, so that one conversion runs per input and the
// fuzzer explores the modes as it explores the bytes: its bit 0 asks for the properties (-m), its
// bit 1 for UTF-8 text (-u). The whole input is the document, so a seed still reads as itself.

#include <cstddef>
#include <cstdint>

namespace flatdoc::fuzz {

// The input is read from memory and the text written to memory, through the same readers and
// line loop as the command line's.
void convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension);

// The input is written to a file and the command line run on it, its output going to a file.
void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace flatdoc::fuzz
