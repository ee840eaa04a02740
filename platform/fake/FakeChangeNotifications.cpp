/*
 * Calls the last accepted sink directly on the injecting thread; bursts and simulated overflows
 * both go through inject, so a subscription must come first.
 */
#include "platform/fake/FakeChangeNotifications.h"

#include "platform/DebugOutput.h"

namespace lumera::platform {

bool FakeChangeNotifications::subscribe(std::uint32_t eventMask, FileChangeSink sink)
{
    const std::scoped_lock lock(mutex_);
    // Counted before the refusal check, so refused attempts count too; a refusal leaves an earlier
    // sink and mask in place.
    ++subscriptions_;
    if (refuse_) {
        return false;
    }
    eventMask_ = eventMask;
    sink_ = std::move(sink);
    return true;
}

int FakeChangeNotifications::subscriptions() const
{
    const std::scoped_lock lock(mutex_);
    return subscriptions_;
}

std::uint32_t FakeChangeNotifications::eventMask() const
{
    const std::scoped_lock lock(mutex_);
    return eventMask_;
}

bool FakeChangeNotifications::inject(FileChangeEvent event, std::u16string item1, std::u16string item2)
{
    FileChangeSink sink;
    {
        const std::scoped_lock lock(mutex_);
        // Copied so the sink runs without the lock: std::mutex is not recursive, and a sink
        // calling back into subscribe would deadlock.
        sink = sink_;
    }
    if (!sink) {
        return false;
    }
    sink(new FileChangeRecord{static_cast<std::uint32_t>(event), std::move(item1), std::move(item2)});
    return true;
}

bool FakeChangeNotifications::injectBurst(const std::vector<std::u16string>& createdPaths)
{
    for (const std::u16string& path : createdPaths) {
        // An empty list skips this check and yields true even without a subscriber.
        if (!inject(FileChangeEvent::create, path)) {
            return false;
        }
    }
    return true;
}

bool FakeChangeNotifications::injectOverflow(const std::vector<std::u16string>& pathsFound)
{
    writeDebugLine("change notifications: event queue overflowed; the tree is walked again");
    return injectBurst(pathsFound);
}

}  // namespace lumera::platform
