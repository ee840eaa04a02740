#pragma once
// Runs a whole conversion on bytes under a given extension: in memory (the readers' targets), or
// through the real command line and files (one target keeps that road covered).
//
// The input's last byte chooses the options, so that one conversion runs per input and the
// fuzzer explores the modes as it explores the bytes: its bit 0 asks for the properties (-m), its
// bit 1 for UTF-8 text (-u). The whole input is the document, so a seed still reads as itself.
//
// Every conversion is checked as it ends, whatever the reader: its text and properties stay
// within a small multiple of the input's size (a reader that repeats what it read, or invents
// text, would fill a disk), and with -u the text is valid UTF-8. A failed check aborts, so the
// fuzzer keeps the input as a crash. A target only has to call one of the two conversions.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace flatdoc::fuzz {

// How much text and properties a conversion may give: `perInputByte` bytes for each byte of the
// input, and `allowance` bytes beyond. For the readers of uncompressed formats the default
// holds their worst cases (a 16-bit character or a code page's byte gives at most three bytes of
// UTF-8, a comment's opening its heading, a line end its line break). The target of a reader
// whose format is compressed passes the most its compression expands a byte (1032 for deflate)
// times four: text that grows beyond that was made up, not read.
struct OutputBound {
    std::size_t perInputByte = 4;
    std::size_t allowance = 4096;
};

// What a conversion gave; the views hold until the next conversion.
struct Converted {
    std::string_view text;
    std::string_view properties;
    bool utf8 = false;
};

// The input is read from memory and the text written to memory, through the same readers and
// line loop as the command line's.
Converted convertInMemory(const std::uint8_t* data, std::size_t size, const char* extension,
                          OutputBound bound = {});

// The input is written to a file and the command line run on it, its output going to a file.
void convertThroughFiles(const std::uint8_t* data, std::size_t size, const char* extension,
                         OutputBound bound = {});

// The checks that every conversion above passes, for targets that convert some other way.
void checkConversion(std::size_t inputSize, const Converted& converted, OutputBound bound = {});

// The HTML step run again on the same page through a small window (its size chosen by the
// input's size) must give the same text as `converted`, and its window must stay small.
void checkHtmlThroughSmallWindow(const std::uint8_t* data, std::size_t size,
                                 const Converted& converted);

}  // namespace flatdoc::fuzz
