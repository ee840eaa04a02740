#pragma once
// Generators of large synthetic inputs for the converter benchmark.

#include <cstddef>
#include <random>
#include <string>

namespace bench {

// Each returns a document of roughly `bytes` bytes in its format.
std::string makeLargeText(std::size_t bytes);
std::string makeLargeHtml(std::size_t bytes);
std::string makeLargeRtf(std::size_t bytes);
std::string makeLargeWord(std::size_t bytes);
std::string makeLargePowerPoint(std::size_t bytes);
// Packages: a Word document of text and pictures (4 MB of text in 25), a presentation of a
// slide per 25 KB with notes and a picture, a workbook of a cell per 8.4 bytes, an OpenDocument
// text.
std::string makeLargeDocx(std::size_t bytes);
std::string makeLargePptx(std::size_t bytes);
std::string makeLargeXlsx(std::size_t bytes);
std::string makeLargeOdt(std::size_t bytes);

// Hostile documents (generateHostile.cpp), measured only when named with --formats.
std::string makeHtmlBlankRun(std::size_t bytes);
std::string makeHtmlDigitRun(std::size_t bytes);
std::string makeRtfFontsNumberedDownwards(std::size_t bytes);
std::string makeRtfManyCodePages(std::size_t bytes);
std::string makeWordRepeatedPieces(std::size_t bytes);

// Appends one made-up lower-case word of 2 to 10 letters.
inline void appendRandomWord(std::string& text, std::mt19937& random)
{
    int length = 2 + static_cast<int>(random() % 9);
    for (int letter = 0; letter < length; ++letter)
        text.push_back(static_cast<char>('a' + random() % 26));
}

}  // namespace bench
