/*
 * Turns a source path of any length into a fixed-length name in the data folder by hashing its
 * ANSI bytes. The cache file and the part file of one source share their digits and differ only in
 * the extension. Letter case is not folded here, so whoever writes and whoever reads a file must
 * pass the same spelling.
 */
#include "viewer/pipeline/cacheNames.h"

#include "viewer/pipeline/pipelineConstants.h"

#include "platform/TextConversion.h"

#include <nettle/md4.h>

#include <array>
#include <cstdint>

namespace lumera::pipeline {

std::string pathDigestHex(std::string_view ansiPath)
{
    md4_ctx context;
    md4_init(&context);
    md4_update(&context, ansiPath.size(), reinterpret_cast<const std::uint8_t*>(ansiPath.data()));
    std::array<std::uint8_t, MD4_DIGEST_SIZE> digest{};
    md4_digest(&context, digest.size(), digest.data());

    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        // High half first: byte 0x3A gives 3, then 10, which is written as "3a".
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0xF]);
    }
    return hex;
}

namespace {
std::u16string digestPath(std::u16string_view dataFolder, std::u16string_view source,
                          std::u16string_view extension)
{
    const std::string digits = pathDigestHex(platform::wideToAnsi(source));
    std::u16string path(dataFolder);
    path += u'\\';
    path += platform::ansiToWide(digits);
    path += extension;
    return path;
}
}  // namespace

std::u16string cacheFilePath(std::u16string_view dataFolder, std::u16string_view source)
{
    return digestPath(dataFolder, source, kCacheFileExtension);
}

std::u16string partFilePath(std::u16string_view dataFolder, std::u16string_view source)
{
    return digestPath(dataFolder, source, kPartFileExtension);
}

}  // namespace lumera::pipeline
