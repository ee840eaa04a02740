#pragma once
// The one line a reader writes when its document needs a password.

namespace flatdoc {

// Writes "<inputPath> : encrypted; no text" on standard error.
void reportEncryptedInput(const char* inputPath);

}  // namespace flatdoc
