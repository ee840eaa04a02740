#pragma once
// Shared pieces of the office reader tests: files in a temporary folder, and whole documents
// read through the document interface.

#include <string>
#include <vector>

#include "converter/document/textOutput.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace flatdoc::testing {

// Writes `bytes` to a fresh file named `name` in the test's temporary folder; returns its path.
std::string writeTemporaryFile(const std::string& name, const Bytes& bytes);

struct ReadOutcome {
    int openResult = 0;
    std::vector<std::string> lines;
    std::vector<int> results;  // the result of each read, the last one negative
    std::string errors;        // what the readers wrote to standard error
};

// Opens `path`, reads every line as the command line does, closes it.
ReadOutcome readDocument(const std::string& path,
                         TextOutput textOutput = TextOutput::documentBytes);
// Writes `bytes` as `name` and reads it.
ReadOutcome readDocumentBytes(const std::string& name, const Bytes& bytes,
                              TextOutput textOutput = TextOutput::documentBytes);

}  // namespace flatdoc::testing
