#pragma once
// What the RTF reader's tests share: the reader run over an inline document or a file through
// its own hooks, and the rows of their tables of cases.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/document/Document.h"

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

// A row of a table of cases: a whole document and the lines it gives.
struct RtfLinesCase {
    const char* name;
    std::string document;
    std::vector<std::string> expected;
};

// A row of a table of cases: a body placed inside "{\rtf1\ansi " and "}", and the one line it
// gives.
struct RtfLineCase {
    const char* name;
    std::string body;
    std::string expected;
};

// A failing row is reported by its name, not as bytes.
template <typename Case>
    requires requires(const Case& testCase) { testCase.name; }
void PrintTo(const Case& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The rows' names as the names of the instantiated cases.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace flatdoc::testing
