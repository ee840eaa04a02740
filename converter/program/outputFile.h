#pragma once
// The output file of the command line: opened once, never the input itself, and removed again
// when writing it fails, so that a cut text never passes for a whole one.

#include <memory>
#include <string>

#include "converter/document/TextSink.h"

namespace flatdoc {

class OutputFile {
public:
    enum class Opened { yes, cannotOpen, isTheInput };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing, creating it. A regular file is emptied, unless it is the file at
    // `inputPath` (the same file by device and inode, through any name), which is left untouched.
    // Anything else writable (a terminal, a pipe, standard output) is written as it is.
    Opened open(const char* path, const char* inputPath);
    TextSink& sink() { return *sink_; }

    // Flushes and closes; false when that fails.
    bool finish();
    // After a failure: takes back what was written to a regular file (the file itself is removed
    // when the path names it) and closes.
    void discard();
    // The errno value of the first failure of writing, flushing or closing.
    int error() const;

private:
    std::string path_;
    int descriptor_ = -1;
    bool regular_ = false;
    unsigned long long device_ = 0;  // identity of the file written
    unsigned long long inode_ = 0;
    long long startOffset_ = 0;  // where this run began to write
    std::unique_ptr<FileSink> sink_;
    int closeError_ = 0;
};

}  // namespace flatdoc
