/*
 * Keeps the paths in one vector and rebuilds the whole list box from it instead of patching single
 * rows. Adding or removing a path changes the vector under its lock, then posts a refill. On the
 * window thread the refill drops entries whose files are gone, copies the rest and writes rows and
 * statuses from that copy. An entry's state is forgotten whenever the entry goes.
 */
#include "viewer/pipeline/WatchedFileList.h"

#include "viewer/pipeline/PipelineWindow.h"
#include "viewer/pipeline/pipelineConstants.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace lumera::pipeline {

WatchedFileList::WatchedFileList(platform::Files& files, PipelineWindow& window, EntryStates& states)
    : files_(files), window_(window), states_(states)
{
    // add makes room before it appends, so the vector never outgrows this reservation.
    entries_.reserve(kWatchedFileSlots);
}

// The slot is a snapshot: once the lock is released, a removal or an add to a full list can shift
// it.
int WatchedFileList::find(std::u16string_view path) const
{
    const std::lock_guard lock(listLock_);
    return findLocked(path);
}

int WatchedFileList::findLocked(std::u16string_view path) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [path](const std::u16string& entry) {
        return platform::equalIgnoringCase(entry, path);
    });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

bool WatchedFileList::add(std::u16string_view path)
{
    {
        const std::lock_guard lock(listLock_);
        if (findLocked(path) >= 0) {
            return true;
        }
        // With 1024 entries the front one goes, 1023 stay, and the append brings the count back to
        // 1024. Its state is forgotten first, while the reference to the path is still valid.
        if (entries_.size() >= kWatchedFileSlots) {
            // The newest arrival is the one the user looks for; the oldest makes room.
            states_.forget(entries_.front());
            entries_.erase(entries_.begin());
        }
        entries_.emplace_back(path);
    }
    requestRefill();
    return true;
}

bool WatchedFileList::remove(std::u16string_view path)
{
    {
        const std::lock_guard lock(listLock_);
        const int index = findLocked(path);
        if (index < 0) {
            return false;
        }
        entries_.erase(entries_.begin() + index);
    }
    states_.forget(path);
    requestRefill();
    return true;
}

void WatchedFileList::clear()
{
    {
        const std::lock_guard boxLock(listBoxLock_);
        window_.resetFileList();
    }
    const std::lock_guard lock(listLock_);
    entries_.clear();
    states_.clear();
}

void WatchedFileList::refreshFileListBox()
{
    if (window_.isWindowThread()) {
        refill();
    } else {
        requestRefill();
    }
}

void WatchedFileList::requestRefill()
{
    // A true old value means that a posted refill has not started yet and will pick up this change
    // too.
    if (refillPending_.exchange(true)) {
        return;
    }
    if (!window_.post([this] {
            // Cleared before the refill, so a path added after the copy is taken posts another
            // one; clearing it afterwards could lose that request.
            refillPending_ = false;
            refill();
        })) {
        // The call was dropped, and a flag left set would swallow every later request.
        refillPending_ = false;
    }
}

void WatchedFileList::refill()
{
    const std::lock_guard boxLock(listBoxLock_);
    window_.resetFileList();
    std::vector<std::u16string> shown;
    {
        const std::lock_guard lock(listLock_);
        std::erase_if(entries_, [&](const std::u16string& entry) {
            if (files_.exists(entry)) {
                return false;
            }
            states_.forget(entry);
            return true;
        });
        // The window calls below work on this copy without listLock_, so other threads can change
        // the list meanwhile. listBoxLock_ is still held, so those calls must not start another
        // refill.
        shown = entries_;
    }
    for (const std::u16string& entry : shown) {
        window_.appendToFileList(entry);
    }
    for (const std::u16string& entry : shown) {
        window_.entryStatusChanged(entry, states_.status(entry));
    }
}

int WatchedFileList::count() const
{
    const std::lock_guard lock(listLock_);
    return static_cast<int>(entries_.size());
}

std::vector<std::u16string> WatchedFileList::entries() const
{
    const std::lock_guard lock(listLock_);
    return entries_;
}

std::optional<std::u16string> WatchedFileList::entryAt(int index) const
{
    const std::lock_guard lock(listLock_);
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(index)];
}

}  // namespace lumera::pipeline
