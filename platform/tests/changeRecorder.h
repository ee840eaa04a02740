#pragma once
// Records the change notifications that the watcher thread delivers, for the tests to await.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "ChangeNotifications.h"
#include "TextConversion.h"

namespace lumera::platform::testing {

struct Change {
    std::uint32_t eventId;
    std::u16string item1;
    std::u16string item2;
    bool operator==(const Change&) const = default;
};

inline void PrintTo(const Change& change, std::ostream* out)
{
    *out << std::hex << change.eventId << " " << wideToUtf8(change.item1) << " " << wideToUtf8(change.item2);
}

constexpr std::uint32_t id(FileChangeEvent event)
{
    return static_cast<std::uint32_t>(event);
}

// Collects the records from the watcher thread; the waits are real ones, bounded.
class ChangeRecorder {
public:
    FileChangeSink sink()
    {
        return [this](FileChangeRecord* record) {
            const std::scoped_lock lock(mutex_);
            changes_.push_back({record->eventId, record->item1, record->item2});
            releaseFileChange(record);
            arrived_.notify_all();
        };
    }

    // The next change, in order of arrival.
    std::optional<Change> next()
    {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, kPatience, [&] { return !changes_.empty(); })) {
            return std::nullopt;
        }
        Change change = changes_.front();
        changes_.pop_front();
        return change;
    }

    // Passes over other changes until this one arrives; false when it does not.
    bool awaits(const Change& wanted)
    {
        while (const auto change = next()) {
            if (*change == wanted) {
                return true;
            }
        }
        return false;
    }

    // Everything that has arrived so far.
    std::deque<Change> taken()
    {
        const std::scoped_lock lock(mutex_);
        return std::exchange(changes_, {});
    }

private:
    static constexpr auto kPatience = std::chrono::seconds(10);
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Change> changes_;
};

}  // namespace lumera::platform::testing
