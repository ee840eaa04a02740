#pragma once
// The files waiting for a converter, in the order they are taken: a file the user asks for goes
// to the front, every other one to the back. Paths are unique without regard to letter case.
// queueLock_ is never held together with the list's locks.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace lumera::pipeline {

class ConversionQueue {
public:
    // needsConversion decides, when a path's turn comes, whether it still needs a run.
    explicit ConversionQueue(std::function<bool(const std::u16string&)> needsConversion);

    // True when path is queued (already, or now); false when the queue is full. A path put
    // first moves to the front, queued or not.
    bool queue(std::u16string_view path, bool first = false);
    int queuedCount() const;
    // The first queued path that still needs a run, taken out; the paths before it that need
    // none any more leave the queue.
    bool takeNext(std::u16string& source);
    void remove(std::u16string_view path);

private:
    std::function<bool(const std::u16string&)> needsConversion_;
    mutable std::mutex queueLock_;
    std::deque<std::u16string> paths_;
};

}  // namespace lumera::pipeline
