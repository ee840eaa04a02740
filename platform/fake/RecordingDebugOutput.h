#pragma once
// A debug output that keeps what is written; installs itself for its lifetime.

#include <mutex>
#include <string>

#include "platform/DebugOutput.h"

namespace lumera::platform {

class RecordingDebugOutput final : public DebugOutput {
public:
    RecordingDebugOutput() { setDebugOutput(this); }
    ~RecordingDebugOutput() override { setDebugOutput(nullptr); }
    RecordingDebugOutput(const RecordingDebugOutput&) = delete;
    RecordingDebugOutput& operator=(const RecordingDebugOutput&) = delete;

    void write(std::u16string_view text) override;
    void writeWarning(std::u16string_view line) override;
    std::u16string text() const;
    // The warning lines, each ended with "\n".
    std::u16string warnings() const;

private:
    mutable std::mutex mutex_;
    std::u16string text_;
    std::u16string warnings_;
};

}  // namespace lumera::platform
