/*
 * Keeps the waiting paths in a deque under one lock, from which takeNext hands out the first that
 * still needs a run. Need is judged when a path is taken, so an entry that has gone stale costs
 * only its place until then.
 */
#include "viewer/pipeline/ConversionQueue.h"

#include "viewer/pipeline/pipelineConstants.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace lumera::pipeline {

ConversionQueue::ConversionQueue(std::function<bool(const std::u16string&)> needsConversion)
    : needsConversion_(std::move(needsConversion))
{
}

bool ConversionQueue::queue(std::u16string_view path, bool first)
{
    const std::lock_guard lock(queueLock_);
    const auto queued = std::find_if(paths_.begin(), paths_.end(), [path](const std::u16string& entry) {
        return platform::equalIgnoringCase(entry, path);
    });
    // Looked for before the size check, so a queued path is found, and can move to the front, even
    // when the queue is full. Without first it keeps its place.
    if (queued != paths_.end()) {
        if (first && queued != paths_.begin()) {
            std::u16string kept = std::move(*queued);
            paths_.erase(queued);
            paths_.push_front(std::move(kept));
        }
        return true;
    }
    if (paths_.size() >= kQueueSlots) {
        return false;
    }
    if (first) {
        paths_.emplace_front(path);
    } else {
        paths_.emplace_back(path);
    }
    return true;
}

int ConversionQueue::queuedCount() const
{
    const std::lock_guard lock(queueLock_);
    return static_cast<int>(paths_.size());
}

bool ConversionQueue::takeNext(std::u16string& source)
{
    const std::lock_guard lock(queueLock_);
    while (!paths_.empty()) {
        std::u16string path = std::move(paths_.front());
        paths_.pop_front();
        // Called with queueLock_ held: the callback must not call back into this queue, or it
        // would deadlock.
        if (needsConversion_(path)) {
            source = std::move(path);
            return true;
        }
    }
    return false;
}

void ConversionQueue::remove(std::u16string_view path)
{
    const std::lock_guard lock(queueLock_);
    std::erase_if(paths_, [path](const std::u16string& entry) { return platform::equalIgnoringCase(entry, path); });
}

}  // namespace lumera::pipeline
