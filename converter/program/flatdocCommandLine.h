#pragma once
// The flatdoc command line: flatdoc [-m] [-u] input output.

#include <span>

namespace flatdoc {

inline constexpr int kExitSuccess = 0;

// Runs one conversion for the arguments after the program name and returns the exit code.
int runFlatdoc(std::span<const char* const> arguments);

}  // namespace flatdoc
