#pragma once
// The files waiting for conversion: 64 slots, unique without regard to letter case; a new path
// takes the lowest free slot. queueLock_ is never held together with the list's locks.

#include "Files.h"

#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "pipelineConstants.h"

namespace lumera::pipeline {

class ConversionQueue {
public:
    ConversionQueue(platform::Files& files, std::u16string dataFolder);

    // True when path is queued already or has been put into the lowest free slot; false when
    // every slot is occupied.
    bool queue(std::u16string_view path);
    int queuedCount() const;
    // The first queued path whose cache file does not exist yet, taken out of its slot, with
    // its cache-file path. A slot whose cache file exists is converted already: it is freed,
    // so that converted files never fill the queue.
    bool takeNext(std::u16string& source, std::u16string& cachePath);

private:
    platform::Files& files_;
    const std::u16string dataFolder_;
    mutable std::mutex queueLock_;
    std::array<std::u16string, kQueueSlots> slots_;
};

}  // namespace lumera::pipeline
