#pragma once
// Runs the RTF reader over an inline document through the document interface.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../../document/Document.h"

namespace flatdoc::testing {

struct RtfReading {
    int openResult = 0;
    std::vector<std::string> lines;
    std::vector<std::pair<std::u16string, std::u16string>> properties;
};

// A file in the temporary folder, removed when the object goes.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view content, std::string_view extension = ".rtf");
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Opens the file, reads every line until the end, takes every property, closes.
RtfReading readRtfFile(const std::filesystem::path& path,
                       TextOutput textOutput = TextOutput::documentBytes);
// The same for a document given as a string.
RtfReading readRtf(std::string_view content, TextOutput textOutput = TextOutput::documentBytes);

// The document's lines joined with a space, for searching words.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace flatdoc::testing
