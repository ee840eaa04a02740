#include "rtfTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "documentInterface.h"

namespace flatdoc::testing {

namespace {

std::filesystem::path uniqueTemporaryPath(std::string_view extension)
{
    static std::atomic<int> counter{0};
    std::string name = "rtf-reader-test-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + std::string(extension);
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace

TemporaryFile::TemporaryFile(std::string_view content, std::string_view extension)
    : path_(uniqueTemporaryPath(extension))
{
    std::ofstream file(path_, std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

TemporaryFile::~TemporaryFile()
{
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

RtfReading readRtfFile(const std::filesystem::path& path, TextOutput textOutput)
{
    RtfReading reading;
    std::string pathText = path.string();
    Document document;
    document.textOutput = textOutput;
    reading.openResult = openDocument(pathText.c_str(), document);
    if (reading.openResult != 0)
        return reading;
    std::vector<char> line(kLineBufferSize);
    while (readDocumentLine(document, line.data()) >= 0)
        reading.lines.emplace_back(line.data());
    DocumentProperty property;
    while (nextDocumentProperty(document, property) == 0)
        reading.properties.emplace_back(property.name, property.value);
    closeDocument(document);
    return reading;
}

RtfReading readRtf(std::string_view content, TextOutput textOutput)
{
    TemporaryFile file(content);
    return readRtfFile(file.path(), textOutput);
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        joined += line;
        joined += ' ';
    }
    return joined;
}

}  // namespace flatdoc::testing
