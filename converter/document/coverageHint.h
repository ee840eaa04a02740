#pragma once
// FLATDOC_UNGUIDED marks a function whose loop does the same to every byte, with no branch that
// tells one input from another: the fuzzer's coverage and comparison tracing learns nothing there
// and would only be paid for byte by byte.

#if defined(__clang__)
#define FLATDOC_UNGUIDED __attribute__((no_sanitize("coverage")))
#else
#define FLATDOC_UNGUIDED
#endif
