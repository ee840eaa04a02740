#include "platform/AnsiCharacters.h"

namespace lumera::platform {

namespace {
bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence that a lead byte begins; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}
}  // namespace

std::size_t unfinishedCharacterBytes(std::string_view ansi)
{
    // A sequence is at most four bytes: its lead byte lies among the last three.
    for (std::size_t back = 1; back <= 3 && back <= ansi.size(); ++back) {
        const auto byte = static_cast<unsigned char>(ansi[ansi.size() - back]);
        if (isContinuationByte(byte)) {
            continue;
        }
        return sequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

}  // namespace lumera::platform
