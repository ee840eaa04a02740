/*
 * Runs the RTF reader from start to close over one file and gathers what it gives into an
 * RtfReading. A document given as a string is first written to a uniquely named temporary file, so
 * both entry points take the same path through the reader. A failure to open or start is reported
 * in openResult, with the lines and properties left empty.
 */
#include "converter/rtf/tests/rtfTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "converter/document/ByteStream.h"
#include "converter/document/resultCodes.h"
#include "converter/rtf/rtfReader.h"

namespace flatdoc::testing {

namespace {

std::filesystem::path uniqueTemporaryPath(std::string_view extension)
{
    // The process id in the name keeps parallel test programs apart; the counter does so within
    // one program, and being atomic it gives two threads different numbers.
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
    // Writing by length keeps NUL bytes in the content. The stream closes when the constructor
    // ends, so the data is in the file before the path is used.
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

TemporaryFile::~TemporaryFile()
{
    // With an error code, remove reports failure instead of throwing, which would end the program
    // if it escaped the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

RtfReading readRtfFile(const std::filesystem::path& path, TextOutput textOutput)
{
    RtfReading reading;
    // Must outlive the document, whose path points into it.
    std::string pathText = path.string();
    Document document;
    document.textOutput = textOutput;
    document.path = pathText.c_str();
    document.ownedInput = ByteStream::open(document.path);
    document.input = document.ownedInput.get();
    if (!document.input) {
        reading.openResult = kFailed;  // the input cannot be opened
        return reading;
    }
    document.size = document.input->size();
    document.kind = DocumentKind::rtf;
    if (startRtfReader(document) < 0) {
        reading.openResult = kRefused;  // the reader did not start
        return reading;
    }
    std::vector<char> line(kLineBufferSize);
    // A negative result ends the loop; zero is still a line. Each line is copied up to its
    // terminating NUL, so the buffer can be reused.
    while (readRtfLine(document, line.data()) >= 0)
        reading.lines.emplace_back(line.data());
    // Properties are met while lines are read, so they are taken after the last line and before
    // the reader closes.
    DocumentProperty property;
    while (nextDocumentProperty(document, property) == 0)
        reading.properties.emplace_back(property.name, property.value);
    closeRtfReader(document);
    return reading;
}

RtfReading readRtf(std::string_view content, TextOutput textOutput)
{
    TemporaryFile file(content);
    return readRtfFile(file.path(), textOutput);
}

// The last line gets a space too: "a" and "b" give "a b ".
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
