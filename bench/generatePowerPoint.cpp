/*
 * Builds a PowerPoint file in memory, of at least a requested size, by piling up numbered slides
 * into one stream that makePresentation then wraps as a document.
 */
#include "bench/documentGenerators.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace bench {

namespace {

using namespace flatdoc::testing;

constexpr std::uint16_t kTextHeaderAtom = 3999;

// One slide: a title in 16-bit characters, a body in 8-bit characters, and records to skip.
Bytes makeSlide(std::size_t number)
{
    std::string title = "Slide " + std::to_string(number) + " quarterly results";
    std::string body = "Revenue grew in every region\rCosts stayed flat\rNumber " +
                       std::to_string(number) + " of the series";
    return makeContainer(concat({makeRecord(0, kTextHeaderAtom, Bytes(4, 0)),
                                 makeTextCharsAtom(title),
                                 makeRecord(0, kTextHeaderAtom, Bytes(4, 1)),
                                 makeTextBytesAtom(body)}));
}

}  // namespace

std::string makeLargePowerPoint(std::size_t bytes)
{
    Bytes slides;
    // The size is tested before each slide, so the last one runs past `bytes`, and a request of
    // zero yields no slides.
    for (std::size_t number = 0; slides.size() < bytes; ++number) {
        Bytes slide = makeSlide(number);
        slides.insert(slides.end(), slide.begin(), slide.end());
    }
    Bytes stream = makeContainer(slides);
    // Short streams are filled up with zero bytes to 4096, the size from which a compound file by
    // default keeps a stream in ordinary sectors instead of its mini stream.
    if (stream.size() < 4096)
        stream.resize(4096, 0);
    Bytes document = makePresentation(stream);
    return {document.begin(), document.end()};
}

}  // namespace bench
