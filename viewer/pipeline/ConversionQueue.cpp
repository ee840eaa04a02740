#include "ConversionQueue.h"

#include "cacheNames.h"

#include "TextCase.h"

#include <algorithm>

namespace lumera::pipeline {

ConversionQueue::ConversionQueue(platform::Files& files, std::u16string dataFolder)
    : files_(files), dataFolder_(std::move(dataFolder))
{
}

bool ConversionQueue::queue(std::u16string_view path)
{
    const std::lock_guard lock(queueLock_);
    for (const std::u16string& slot : slots_) {
        if (!slot.empty() && platform::equalIgnoringCase(slot, path)) {
            return true;
        }
    }
    const auto free = std::find_if(slots_.begin(), slots_.end(),
                                   [](const std::u16string& slot) { return slot.empty(); });
    if (free == slots_.end()) {
        return false;
    }
    *free = path;
    return true;
}

int ConversionQueue::queuedCount() const
{
    const std::lock_guard lock(queueLock_);
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const std::u16string& slot) { return !slot.empty(); }));
}

bool ConversionQueue::takeNext(std::u16string& source, std::u16string& cachePath)
{
    const std::lock_guard lock(queueLock_);
    for (std::u16string& slot : slots_) {
        if (slot.empty()) {
            continue;
        }
        std::u16string cache = cacheFilePath(dataFolder_, slot);
        const bool converted = files_.exists(cache);
        if (!converted) {
            source = std::move(slot);
            cachePath = std::move(cache);
        }
        slot.clear();
        if (!converted) {
            return true;
        }
    }
    return false;
}

}  // namespace lumera::pipeline
