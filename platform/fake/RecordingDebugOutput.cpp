/*
 * Collects debug text and warnings in two separate strings under one mutex, so that calls from
 * several threads do not mix their text; the getters return copies made under the lock.
 */
#include "platform/fake/RecordingDebugOutput.h"

namespace lumera::platform {

void RecordingDebugOutput::write(std::u16string_view text)
{
    const std::scoped_lock lock(mutex_);
    text_ += text;
}

void RecordingDebugOutput::writeWarning(std::u16string_view line)
{
    const std::scoped_lock lock(mutex_);
    warnings_ += line;
    warnings_ += u"\n";
}

std::u16string RecordingDebugOutput::warnings() const
{
    const std::scoped_lock lock(mutex_);
    return warnings_;
}

std::u16string RecordingDebugOutput::text() const
{
    const std::scoped_lock lock(mutex_);
    return text_;
}

}  // namespace lumera::platform
