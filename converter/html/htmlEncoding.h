#pragma once
// The encoding of a page, found as browsers find it (simplified), by reading the page through
// before it is converted: its memory does not grow with the page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/document/ByteStream.h"

namespace flatdoc::html {

// How far the first look for a <meta> charset reaches, as in browsers.
inline constexpr std::size_t kMetaPrescanLength = 1024;

// Looks for the charset that a <meta charset=...> or <meta ... content="...; charset=..."> names
// in the bytes fed to it, which may cut a tag anywhere.
class MetaCharsetFinder {
public:
    // Looks at the first `limit` bytes fed.
    explicit MetaCharsetFinder(std::size_t limit) : left_(limit) {}

    // Looks at the bytes that follow those fed before.
    void feed(std::string_view bytes);
    // True once more bytes would change nothing.
    bool isDone() const { return stage_ == Stage::found || left_ == 0; }
    // The charset named in the bytes fed, in lower case; empty when none is.
    std::string charset() const;

private:
    enum class Stage { text, tag, beforeEquals, afterEquals, value, found };
    void take(char byte);
    void takeInText(char byte);
    void takeInTag(char byte);
    void takeInValue(char byte);

    Stage stage_ = Stage::text;
    std::size_t matched_ = 0;  // bytes of "<meta" (in the text) or "charset" (in a tag) seen
    std::string value_;
    std::size_t left_;
};

// The charset named within the first `limit` bytes of `page`; empty when none is.
std::string findMetaCharset(std::string_view page, std::size_t limit);

// Where a page's text begins and the converter that turns it into UTF-8 (none when it is UTF-8).
struct PageEncoding {
    std::int64_t start = 0;
    std::string converter;
};

// A byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides; else a <meta> charset in the first 1024
// bytes; else one further on in the head, which browsers also switch to when their parser meets
// it; else UTF-8 when the bytes are valid UTF-8; else Windows-1252. The input is read in pieces
// of `pieceSize` bytes.
PageEncoding findPageEncoding(ByteStream& input, std::size_t pieceSize);

}  // namespace flatdoc::html
