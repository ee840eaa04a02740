#pragma once
// The table of format readers: one row for each kind that has a reader.

#include <cstddef>
#include <span>

#include "converter/document/Document.h"

namespace flatdoc {

struct ReaderHooks {
    DocumentKind kind;
    int (*start)(Document&);        // 0; below 0 (kRefused, or the reason) when it does not start
    int (*readLine)(Document&, char* line);  // the line's length; kFailed when none is left
    int (*close)(Document&);
    std::size_t lineCapacity;       // bytes the reader may write into the line
};

// The row for `kind`, or null when the kind has no reader.
const ReaderHooks* findReaderHooks(DocumentKind kind);

}  // namespace flatdoc
