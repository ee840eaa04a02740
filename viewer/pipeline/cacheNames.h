#pragma once
// Names of the cache files: the data folder, the MD4 digest of the listed path's ANSI bytes in
// lower-case hex, ".dat". The converter's writer and the text display both name files here.

#include <string>
#include <string_view>

namespace lumera::pipeline {

// The 32 lower-case hex digits of the MD4 digest (RFC 1320) of the bytes.
std::string pathDigestHex(std::string_view ansiPath);

// "<dataFolder>\<digits>.dat" for a listed path; touches no file.
std::u16string cacheFilePath(std::u16string_view dataFolder, std::u16string_view source);

// "<dataFolder>\<digits>.part": where the converter writes before its text becomes the cache file.
std::u16string partFilePath(std::u16string_view dataFolder, std::u16string_view source);

}  // namespace lumera::pipeline
