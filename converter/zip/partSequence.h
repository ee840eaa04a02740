#pragma once
// The reader state every package reader shares: the parts to read, in order, each parsed a chunk
// at a time as lines are asked for.

#include <memory>
#include <string>
#include <vector>

#include "converter/document/Document.h"
#include "converter/zip/lineQueue.h"
#include "converter/zip/xmlPartParser.h"
#include "converter/zip/zipArchive.h"

namespace flatdoc::zip {

struct PlannedPart {
    std::string name;
    int role = 0;  // what the part holds, in the reader's own terms
};

class PartSequence : public ReaderState {
public:
    PartSequence(const char* path, std::size_t lineCapacity) : path_(path), lines(lineCapacity) {}

    // The next line into `line`: 0, or -1 when every part has been read.
    int readLine(char* line);

    std::unique_ptr<Archive> archive;
    std::vector<PlannedPart> plan;

protected:
    // The handler of a part about to be read; null passes over the part.
    virtual std::unique_ptr<XmlHandler> handlerFor(const PlannedPart& part) = 0;
    // A part's own reader: the archive's part by default.
    virtual std::unique_ptr<PartReader> openPlannedPart(const PlannedPart& part);
    // Called once, after the last part: stories kept for the end go out here.
    virtual void afterLastPart() {}

    const char* path_;

public:
    LineQueue lines;

private:
    std::size_t next_ = 0;
    std::unique_ptr<PartReader> part_;
    std::unique_ptr<XmlHandler> handler_;
    std::unique_ptr<XmlPartParser> parser_;
    bool finished_ = false;
};

}  // namespace flatdoc::zip
