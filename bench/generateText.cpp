#include <random>

#include "bench/documentGenerators.h"

namespace bench {

// Mostly printable text with tabs, line breaks and some bytes from 0x80 up, as a log or a
// Latin-1 note would hold.
std::string makeLargeText(std::size_t bytes)
{
    std::mt19937 random(7);
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        unsigned roll = random() % 100;
        if (roll < 80)
            text.push_back(static_cast<char>('a' + random() % 26));
        else if (roll < 92)
            text.push_back(' ');
        else if (roll < 95)
            text.push_back('\t');
        else if (roll < 98)
            text += "\r\n";
        else
            text.push_back(static_cast<char>(0x80 + random() % 0x80));
    }
    return text;
}

}  // namespace bench
