/*
 * Keeps one record per file, keyed by its lower-cased path, and decides from it whether the file
 * needs a converter run. The note methods go through setStatus, which changes the record and
 * reports a changed status under the same lock. For a file without a usable record,
 * needsConversion turns to the cache file on disk and notes what it finds, so that later calls are
 * answered from memory.
 */
#include "viewer/pipeline/EntryStates.h"

#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"

#include "platform/TextCase.h"

namespace lumera::pipeline {

EntryStates::EntryStates(platform::Files& files, std::u16string dataFolder, ChangeCall changed)
    : files_(files), dataFolder_(std::move(dataFolder)), changed_(std::move(changed))
{
}

EntryStatus EntryStates::status(std::u16string_view path) const
{
    const std::lock_guard lock(lock_);
    const auto found = records_.find(platform::toLowerCase(path));
    return found == records_.end() ? EntryStatus{} : found->second.status;
}

bool EntryStates::needsConversion(const std::u16string& path, const platform::FileAttributes& source,
                                  std::uint32_t nowMs)
{
    {
        const std::lock_guard lock(lock_);
        const auto found = records_.find(platform::toLowerCase(path));
        if (found != records_.end()) {
            const Record& record = found->second;
            if (record.status.state == EntryState::converting) {
                return false;
            }
            // Unsigned subtraction stays right when the tick count wraps: a failure at 0xFFFFFFF0
            // and a call at 0x10 are 0x20, or 32, ms apart.
            if (record.failed && record.failedSourceNs == source.modifiedNs &&
                nowMs - record.failedAtMs < kRetryAfterFailureMs) {
                return false;
            }
            if (record.converted) {
                // Any difference counts, so a file replaced by one with an older time is converted
                // again as well.
                return record.convertedFromNs != source.modifiedNs;
            }
        }
    }
    // Cache files of earlier runs count while they are at least as new as their document.
    const auto cache = files_.attributes(cacheFilePath(dataFolder_, path));
    if (!cache || cache->modifiedNs < source.modifiedNs) {
        return true;
    }
    // Reached with the lock released: noteConverted takes it again, and the mutex is not
    // recursive.
    noteConverted(path, source.modifiedNs, cache->size == 0);
    return false;
}

void EntryStates::noteWaiting(const std::u16string& path)
{
    setStatus(path, {EntryState::waiting, {}});
}

void EntryStates::noteConverting(const std::u16string& path)
{
    setStatus(path, {EntryState::converting, {}});
}

void EntryStates::noteConverted(const std::u16string& path, std::int64_t sourceModifiedNs, bool noText)
{
    setStatus(path, {noText ? EntryState::noText : EntryState::converted, {}}, [&](Record& record) {
        record.converted = true;
        record.convertedFromNs = sourceModifiedNs;
        record.failed = false;
        // Lets a failure after this success be reported again, even for the same modification
        // time.
        record.reported = false;
    });
}

bool EntryStates::noteFailed(const std::u16string& path, std::int64_t sourceModifiedNs,
                             std::uint32_t nowMs, std::u16string reason)
{
    bool firstTime = false;
    setStatus(path, {EntryState::failed, std::move(reason)}, [&](Record& record) {
        record.converted = false;
        record.failed = true;
        record.failedSourceNs = sourceModifiedNs;
        record.failedAtMs = nowMs;
        // A file that fails at source time 100 gives true, a retry that fails at 100 gives false,
        // and a failure after an edit at 200 gives true again. setStatus runs this before it
        // returns, so firstTime is set by then.
        firstTime = !record.reported || record.reportedSourceNs != sourceModifiedNs;
        record.reported = true;
        record.reportedSourceNs = sourceModifiedNs;
    });
    return firstTime;
}

void EntryStates::forget(std::u16string_view path)
{
    const std::lock_guard lock(lock_);
    records_.erase(platform::toLowerCase(path));
}

void EntryStates::clear()
{
    const std::lock_guard lock(lock_);
    records_.clear();
}

void EntryStates::setStatus(const std::u16string& path, EntryStatus status,
                            const std::function<void(Record&)>& update)
{
    const std::lock_guard lock(lock_);
    // An unknown path gets a record that starts as waiting, just as status() reports it, so noting
    // a new file as waiting makes no change call.
    Record& record = records_[platform::toLowerCase(path)];
    const bool changed = record.status.state != status.state || record.status.reason != status.reason;
    record.status = status;
    if (update) {
        update(record);
    }
    if (changed && changed_) {
        changed_(path, record.status);
    }
}

}  // namespace lumera::pipeline
