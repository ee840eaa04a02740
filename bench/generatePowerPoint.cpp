#include "compoundFileWriter.h"
#include "documentGenerators.h"

namespace bench {

namespace {

constexpr std::uint16_t kContainer = 0x000F;
constexpr std::uint16_t kSlideContainer = 1006;
constexpr std::uint16_t kDocumentContainer = 1000;
constexpr std::uint16_t kTextCharsAtom = 4000;
constexpr std::uint16_t kTextBytesAtom = 4008;
constexpr std::uint16_t kTextHeaderAtom = 3999;

std::string makeRecord(std::uint16_t versionAndInstance, std::uint16_t type,
                       const std::string& body)
{
    std::string record(8, '\0');
    compoundFile::put16(record, 0, versionAndInstance);
    compoundFile::put16(record, 2, type);
    compoundFile::put32(record, 4, static_cast<std::uint32_t>(body.size()));
    return record + body;
}

std::string wide(const std::string& text)
{
    std::string units;
    for (char c : text) {
        units += c;
        units += '\0';
    }
    return units;
}

// One slide: a title in 16-bit characters, a body in 8-bit characters, and a record to skip.
std::string makeSlide(std::size_t number)
{
    std::string title = "Slide " + std::to_string(number) + " quarterly results";
    std::string body = "Revenue grew in every region\rCosts stayed flat\rNumber " +
                       std::to_string(number) + " of the series";
    return makeRecord(kContainer, kSlideContainer,
                      makeRecord(0, kTextHeaderAtom, std::string(4, '\0')) +
                          makeRecord(0, kTextCharsAtom, wide(title)) +
                          makeRecord(0, kTextHeaderAtom, std::string(4, '\1')) +
                          makeRecord(0, kTextBytesAtom, body));
}

}  // namespace

std::string makeLargePowerPoint(std::size_t bytes)
{
    std::string slides;
    for (std::size_t number = 0; slides.size() < bytes; ++number)
        slides += makeSlide(number);
    std::string stream = makeRecord(kContainer, kDocumentContainer, slides);
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    return writeCompoundFile({{"PowerPoint Document", std::move(stream)}});
}

}  // namespace bench
