/*
 * Prints a one-line notice for an encrypted input to standard error.
 */
#include "converter/document/encryptedInput.h"

#include <cstdio>

namespace flatdoc {

void reportEncryptedInput(const char* inputPath)
{
    std::fprintf(stderr, "%s : encrypted; no text\n", inputPath);
}

}  // namespace flatdoc
