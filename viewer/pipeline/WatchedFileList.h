#pragma once
// The list of files to view: up to 1024 paths, unique without regard to letter case, in the
// order they first arrived, mirrored by the Files-to-View list box. A full list makes room for
// a newcomer by dropping its oldest entry; a refill that finds an entry's file gone takes the
// entry off the list.
//
// Locks: listBoxLock_ (a refill of the list box) is taken before listLock_ (the entries), never
// the other way. The list box is changed only on the window thread; a refill asked for on
// another thread is handed to the window thread, and no lock is held while handing it over.

#include "viewer/pipeline/EntryStates.h"

#include "platform/Files.h"

#include <optional>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::pipeline {

class PipelineWindow;

class WatchedFileList {
public:
    WatchedFileList(platform::Files& files, PipelineWindow& window, EntryStates& states);

    // The slot of the first entry equal to path without regard to case, or -1.
    int find(std::u16string_view path) const;
    // True when path was listed already (nothing changes) or has been appended, after the
    // oldest entry when the list was full. Asks for a refill after an append.
    bool add(std::u16string_view path);
    // False when path is not listed; otherwise removes it, keeping the others in order, and
    // asks for a refill.
    bool remove(std::u16string_view path);
    // Empties the list box and the list (window thread).
    void clear();

    // Rebuilds the list box now when called on the window thread; elsewhere hands the refill
    // to the window thread.
    void refreshFileListBox();
    // Hands a refill to the window thread; requests made before it runs are served by one
    // refill, so a burst of arrivals costs one rebuild, not one per arrival.
    void requestRefill();

    int count() const;
    std::vector<std::u16string> entries() const;
    std::optional<std::u16string> entryAt(int index) const;

private:
    int findLocked(std::u16string_view path) const;
    void refill();

    platform::Files& files_;
    PipelineWindow& window_;
    EntryStates& states_;
    mutable std::mutex listLock_;
    std::mutex listBoxLock_;
    std::vector<std::u16string> entries_;
    std::atomic<bool> refillPending_{false};
};

}  // namespace lumera::pipeline
