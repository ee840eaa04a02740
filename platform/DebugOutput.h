#pragma once
// The debug output: diagnostics of the program, one line each, on standard error.

#include <memory>
#include <string_view>

namespace lumera::platform {

class DebugOutput {
public:
    virtual ~DebugOutput() = default;
    // Text as the device's debug output takes it: line breaks ("\r\n" or "\n") inside it end
    // lines; text without a final line break is continued by the next write.
    virtual void write(std::u16string_view text) = 0;
    // One line that tells the user something is wrong (no tray, a watch limit reached, a
    // program that could not start): on standard error, whether or not debug output is shown.
    virtual void writeWarning(std::u16string_view line);
};

// The program's debug output: standard error unless replaced.
DebugOutput& debugOutput();

// Replaces the program's debug output (tests record it); null restores standard error.
void setDebugOutput(DebugOutput* output);

// One diagnostic line of the platform itself.
void writeDebugLine(std::string_view utf8Line);
// One warning line (DebugOutput::writeWarning).
void writeWarningLine(std::string_view utf8Line);

}  // namespace lumera::platform
