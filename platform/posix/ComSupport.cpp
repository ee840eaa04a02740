// Memory blocks are the C library's, so that a block allocated by one loaded copy of the
// platform is freed by another.
#include "platform/ComSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/TextConversion.h"

namespace lumera::platform::com {
namespace {

// 32 digits, four hyphens and two braces.
constexpr std::size_t kGuidTextLength = 38;  // {8-4-4-4-12}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads count hex digits at text[at]; nothing when one is not a hex digit.
std::optional<std::uint32_t> hexField(std::u16string_view text, std::size_t at, std::size_t count)
{
    // The range is not checked here, so the caller must know that the text reaches at + count.
    // Eight digits are the most that 32 bits can hold. "1F" gives 1, then 1 * 16 + 15 = 31.
    std::uint32_t value = 0;
    for (std::size_t index = at; index < at + count; ++index) {
        const int digit = hexValue(text[index]);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace

HGLOBAL allocateMemoryBlock(std::size_t size)
{
    // The block is zero-filled, and createDropFilesBlock relies on that for its terminators. A
    // size of zero still asks for one byte, so a null result means failure.
    return std::calloc(size == 0 ? 1 : size, 1);
}

void freeMemoryBlock(HGLOBAL block)
{
    std::free(block);
}

HGLOBAL createDropFilesBlock(const std::vector<std::u16string>& paths)
{
    // The paths lie one after another behind the header, each with its terminating zero. Two paths
    // of 2 and 3 units need 1 + 3 + 4 = 8 units, or 16 bytes. The caller owns the block and
    // releases it with freeMemoryBlock.
    std::size_t units = 1;  // the empty path that ends the list
    for (const std::u16string& path : paths) {
        units += path.size() + 1;
    }
    const std::size_t size = sizeof(DROPFILES) + units * sizeof(char16_t);
    auto* block = static_cast<unsigned char*>(allocateMemoryBlock(size));
    if (block == nullptr) {
        return nullptr;
    }
    DROPFILES head{};
    // The offset in bytes from the start of the block to the first path; fWide marks the paths as
    // UTF-16.
    head.pFiles = sizeof(DROPFILES);
    head.fWide = TRUE;
    std::memcpy(block, &head, sizeof head);
    unsigned char* at = block + sizeof(DROPFILES);
    for (const std::u16string& path : paths) {
        std::memcpy(at, path.data(), path.size() * sizeof(char16_t));
        at += (path.size() + 1) * sizeof(char16_t);  // the zero is already there
    }
    return block;
}

std::u16string guidText(const GUID& guid)
{
    // The format fills the buffer exactly, with uppercase digits; parseGuid reads either case.
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return utf8ToWide(text);
}

std::optional<GUID> parseGuid(std::u16string_view text)
{
    // The length is tested first, which keeps every fixed index below inside the text.
    if (text.size() != kGuidTextLength || text[0] != u'{' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-' || text[37] != u'}') {
        return std::nullopt;
    }
    const auto data1 = hexField(text, 1, 8);
    const auto data2 = hexField(text, 10, 4);
    const auto data3 = hexField(text, 15, 4);
    if (!data1 || !data2 || !data3) {
        return std::nullopt;
    }
    GUID guid{*data1, static_cast<std::uint16_t>(*data2), static_cast<std::uint16_t>(*data3), {}};
    // Each start is two digits after the last, except for the step from 22 to 25, which skips the
    // hyphen at 24.
    constexpr std::size_t kByteStarts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t index = 0; index < 8; ++index) {
        const auto byte = hexField(text, kByteStarts[index], 2);
        if (!byte) {
            return std::nullopt;
        }
        guid.Data4[index] = static_cast<std::uint8_t>(*byte);
    }
    return guid;
}

bool PopupMenu::insertItem(UINT position, UINT commandId, std::u16string_view text)
{
    // A position at or past the end appends: with two items, position 5 adds a third.
    const auto at = position < items_.size() ? items_.begin() + position : items_.end();
    items_.insert(at, Item{commandId, std::u16string(text)});
    return true;
}

BOOL insertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR commandId, const char16_t* text)
{
    // Only this exact flag combination is accepted. The cast below is unchecked, so the handle
    // must come from a PopupMenu.
    if (menu == nullptr || text == nullptr || flags != (MF_BYPOSITION | MF_STRING)) {
        return FALSE;
    }
    return static_cast<PopupMenu*>(menu)->insertItem(position, static_cast<UINT>(commandId), text)
               ? TRUE
               : FALSE;
}

}  // namespace lumera::platform::com
