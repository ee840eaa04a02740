#include "RecordingDebugOutput.h"

namespace lumera::platform {

void RecordingDebugOutput::write(std::u16string_view text)
{
    const std::scoped_lock lock(mutex_);
    text_ += text;
}

std::u16string RecordingDebugOutput::text() const
{
    const std::scoped_lock lock(mutex_);
    return text_;
}

}  // namespace lumera::platform
