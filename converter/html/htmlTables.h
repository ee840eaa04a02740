#pragma once
// The fixed tables of the HTML scan: tags that emit text, skipped blocks, character entities.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace flatdoc::html {

struct TagRow {
    std::string_view name;  // without "<"; matched in either letter case
    std::string_view emits;
};

// A list item: LF, TAB and a middle-dot bullet written in Shift_JIS (0x81 0x45).
inline constexpr std::string_view kListBullet = "\n\t\x81\x45";
// The same bullet when characters are decoded: U+30FB in UTF-8.
inline constexpr std::string_view kListBulletUtf8 = "\n\t\xE3\x83\xBB";

inline constexpr std::array kTagRows{
    TagRow{"h1", "\n"},    TagRow{"/h1", "\n"},   TagRow{"h2", "\n"},
    TagRow{"/h2", "\n"},   TagRow{"h3", "\n"},    TagRow{"/h3", "\n"},
    TagRow{"h4", "\n"},    TagRow{"/h4", "\n"},   TagRow{"cite", "\""},
    TagRow{"/cite", "\""}, TagRow{"ul", "\n"},    TagRow{"ol", "\n"},
    TagRow{"dl", "\n"},    TagRow{"li", kListBullet}, TagRow{"dt", kListBullet},
    TagRow{"/tr", "\n"},   TagRow{"div", "\n"},   TagRow{"/div", "\n"},
    TagRow{"p", "\n\n"},   TagRow{"/p", "\n"},    TagRow{"br", "\n"},
    TagRow{"/br", "\n"},
};

// The rows whose name can match after "<", as a bit per row (row 0 the lowest; the bits keep the
// rows' order): by the byte after "<", or for a closing tag by the byte after "</", each with bit
// 0x20 set. Every name begins with a byte that has the bit set (a lower-case letter or "/"), and
// so does the letter after a "/", so by the matching rule only these rows can match there.
struct TagRowIndex {
    std::array<std::uint32_t, 256> opening{};
    std::array<std::uint32_t, 256> closing{};
};

inline constexpr TagRowIndex kTagRowIndex = [] {
    static_assert(kTagRows.size() <= 32);
    auto hasCaseBit = [](unsigned char byte) { return (byte | 0x20) == byte; };
    TagRowIndex index;
    for (std::size_t row = 0; row < kTagRows.size(); ++row) {
        std::string_view name = kTagRows[row].name;
        bool closing = name[0] == '/';
        auto key = static_cast<unsigned char>(name[closing ? 1 : 0]);
        if (!hasCaseBit(name[0]) || !hasCaseBit(key))
            throw "a tag name must begin with bytes that have bit 0x20 set";
        (closing ? index.closing : index.opening)[key] |= std::uint32_t{1} << row;
    }
    return index;
}();

// Blocks whose content is dropped up to their closing tag, tried in this order.
inline constexpr std::array<std::string_view, 3> kSkippedBlocks{"script", "style", "xml"};

struct EntityRow {
    std::string_view entity;  // upper-case letters match only themselves
    std::string_view emits;
};

// Replacement bytes are fixed, whatever the page's own encoding. Decoding characters, every
// reference of the standard gives its characters instead (htmlReferences.h).
inline constexpr std::array kEntityRows{
    EntityRow{"&lt;", "<"},          EntityRow{"&gt;", ">"},
    EntityRow{"&amp;", "&"},         EntityRow{"&quot;", "\""},
    EntityRow{"&Aacute;", " "},      EntityRow{"&Iacute;", "\xA1"},
    EntityRow{"&ETH;", "\xD1"},      EntityRow{"&Ntilde;", "\xA4"},
    EntityRow{"&Oacute;", "\xA2"},   EntityRow{"&Oslash;", "0"},
    EntityRow{"&Uacute;", "\xA3"},   EntityRow{"&Yacute;", "Y"},
    EntityRow{"&aacute;", " "},      EntityRow{"&iacute;", "\xA1"},
    EntityRow{"&eth;", "\xD1"},      EntityRow{"&ntilde;", "\xA4"},
    EntityRow{"&oacute;", "\xA2"},   EntityRow{"&oslash;", "0"},
    EntityRow{"&uacute;", "\xA3"},   EntityRow{"&yacute;", "Y"},
    EntityRow{"&reg;", "(r)"},       EntityRow{"&copy;", "(c)"},
    EntityRow{"&trade;", "tm"},      EntityRow{"&nbsp;", " "},
};

inline constexpr std::string_view kTitleOpen = "<title>";
inline constexpr std::string_view kTitleClose = "</title>";
inline constexpr std::string_view kTitleHeading = "Title: ";
inline constexpr std::size_t kTitleLimit = 255;
inline constexpr std::string_view kCommentOpen = "<!--";
inline constexpr std::string_view kCommentClose = "-->";
inline constexpr std::string_view kCommentHeading = "\nComment:\n\t";
inline constexpr std::string_view kBlockquoteOpen = "<blockquote>";
inline constexpr std::string_view kBlockquoteClose = "</blockquote>";
inline constexpr std::string_view kPreOpen = "<pre>";
inline constexpr std::string_view kPreClose = "</pre>";

}  // namespace flatdoc::html
