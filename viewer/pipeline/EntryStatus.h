#pragma once
// Where a listed file stands in the pipeline, as the Files-to-View window shows it.

#include <string>

namespace lumera::pipeline {

enum class EntryState {
    waiting,     // listed, not converted yet, or changed since its cache file was written
    converting,  // a converter runs on it now
    converted,   // its cache file holds text
    failed,      // the last conversion failed or was stopped; reason says why
    noText,      // converted, and the converter gave no text
};

struct EntryStatus {
    EntryState state = EntryState::waiting;
    std::u16string reason;  // for failed: one line saying why
};

}  // namespace lumera::pipeline
