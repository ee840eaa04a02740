#pragma once
// What the pipeline knows of each listed file beyond its path: its state as the window shows
// it, the modification time its cache file was made from, and a failure that holds it back.
// The cache file on disk stays the record that outlives the program; this one lives for the
// run. Its lock is a leaf: nothing else is locked while it is held.

#include "viewer/pipeline/EntryStatus.h"

#include "platform/Files.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumera::pipeline {

class EntryStates {
public:
    // changed is called (on any thread) whenever a file's status changes, with this record's
    // lock held so that changes reach it in the order they were made: it must only hand the
    // change on (post it), never wait.
    using ChangeCall = std::function<void(const std::u16string& path, const EntryStatus& status)>;
    EntryStates(platform::Files& files, std::u16string dataFolder, ChangeCall changed);

    EntryStatus status(std::u16string_view path) const;

    // True when the file, whose attributes are given, needs a run: it has no cache file, its
    // cache file is older than it, or it changed since the run of this program that made it.
    // A file whose last run failed is held back until it changes or nowMs reaches the retry
    // time.
    bool needsConversion(const std::u16string& path, const platform::FileAttributes& source,
                         std::uint32_t nowMs);

    void noteWaiting(const std::u16string& path);
    void noteConverting(const std::u16string& path);
    void noteConverted(const std::u16string& path, std::int64_t sourceModifiedNs, bool noText);
    // True the first time this file fails in this form (the caller then says so once).
    bool noteFailed(const std::u16string& path, std::int64_t sourceModifiedNs, std::uint32_t nowMs,
                    std::u16string reason);
    void forget(std::u16string_view path);
    void clear();

private:
    struct Record {
        EntryStatus status;
        bool converted = false;            // convertedFromNs is known
        std::int64_t convertedFromNs = 0;  // the source's time when its run began
        bool failed = false;
        std::int64_t failedSourceNs = 0;
        std::uint32_t failedAtMs = 0;
        bool reported = false;             // its failure was written out
        std::int64_t reportedSourceNs = 0;
    };
    // Sets the status and makes the change call, under the lock.
    void setStatus(const std::u16string& path, EntryStatus status,
                   const std::function<void(Record&)>& update = {});

    platform::Files& files_;
    const std::u16string dataFolder_;
    ChangeCall changed_;
    mutable std::mutex lock_;
    std::unordered_map<std::u16string, Record> records_;  // by lower-cased path
};

}  // namespace lumera::pipeline
