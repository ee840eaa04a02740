// The debug output on standard error: carriage returns are dropped, so "\r\n" ends a line.
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/TextConversion.h"

namespace lumera::platform {
namespace {

class StandardErrorOutput final : public DebugOutput {
public:
    void write(std::u16string_view text) override
    {
        // The bytes are prepared before the lock is taken. One write under the lock keeps texts
        // from different threads apart.
        std::string bytes;
        for (char c : wideToUtf8(text)) {
            if (c != '\r') {
                bytes.push_back(c);
            }
        }
        const std::scoped_lock lock(mutex_);
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }

private:
    std::mutex mutex_;
};

StandardErrorOutput& standardError()
{
    static StandardErrorOutput output;
    return output;
}

// Null means that standard error is in use.
std::atomic<DebugOutput*> replacement{nullptr};

}  // namespace

void DebugOutput::writeWarning(std::u16string_view line)
{
    // Goes to standard error directly, not through this object's write, so a replacement does not
    // receive the line here.
    standardError().write(std::u16string(line) + u"\n");
}

DebugOutput& debugOutput()
{
    // Loaded once, so the test and the use see the same pointer even if another thread changes it
    // between them.
    DebugOutput* output = replacement.load();
    return output != nullptr ? *output : standardError();
}

void setDebugOutput(DebugOutput* output)
{
    // Only the pointer is kept: the output must outlive its use. Null restores standard error.
    replacement.store(output);
}

void writeDebugLine(std::string_view utf8Line)
{
    std::u16string line = utf8ToWide(utf8Line);
    line += u"\n";
    debugOutput().write(line);
}

}  // namespace lumera::platform

namespace lumera::platform {

void writeWarningLine(std::string_view utf8Line)
{
    // No newline is added here, since DebugOutput::writeWarning appends its own.
    debugOutput().writeWarning(utf8ToWide(utf8Line));
}

}  // namespace lumera::platform
