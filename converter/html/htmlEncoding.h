#pragma once
// The encoding of a page, found as browsers find it (simplified), and the page in UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace flatdoc::html {

// How far the first look for a <meta> charset reaches, as in browsers.
inline constexpr std::size_t kMetaPrescanLength = 1024;

// The charset that a <meta charset=...> or <meta ... content="...; charset=..."> names within
// the first `limit` bytes; empty when none does.
std::string findMetaCharset(std::string_view page, std::size_t limit);

// The page converted to UTF-8: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides; else a
// <meta> charset in the first 1024 bytes; else one further on in the head, which browsers also
// switch to when their parser meets it; else UTF-8 when the bytes are valid UTF-8; else Windows-1252.
// Nothing when the page is UTF-8 already: its bytes (after a UTF-8 byte-order mark) are the text.
std::optional<std::string> decodeHtmlPage(std::string_view& page);

}  // namespace flatdoc::html
