#pragma once
// Records the change notifications that the watcher thread delivers, for the tests to await.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ChangeNotifications.h"
#include "platform/fake/TemporaryDevice.h"
#include "platform/TextConversion.h"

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
            waitWhileHeld();
            const std::scoped_lock lock(mutex_);
            changes_.push_back({record->eventId, record->item1, record->item2});
            releaseFileChange(record);
            arrived_.notify_all();
        };
    }

    // The next change, in order of arrival.
    std::optional<Change> next(std::chrono::milliseconds patience = kPatience)
    {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, patience, [&] { return !changes_.empty(); })) {
            return std::nullopt;
        }
        Change change = changes_.front();
        changes_.pop_front();
        return change;
    }

    // Passes over other changes until this one arrives; false when it does not.
    bool awaits(const Change& wanted, std::chrono::milliseconds patience = kPatience)
    {
        while (const auto change = next(patience)) {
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

    // The watcher thread stops in the sink at its next delivery (so it reads no events) until
    // release(); holdNextDelivery() returns once it stands there.
    bool holdNextDelivery(const std::function<void()>& causeDelivery)
    {
        {
            const std::scoped_lock lock(holdMutex_);
            holding_ = true;
            held_ = false;
        }
        causeDelivery();
        std::unique_lock lock(holdMutex_);
        return holdChanged_.wait_for(lock, kPatience, [&] { return held_; });
    }

    void release()
    {
        const std::scoped_lock lock(holdMutex_);
        holding_ = false;
        holdChanged_.notify_all();
    }

private:
    static constexpr std::chrono::milliseconds kPatience{10000};

    void waitWhileHeld()
    {
        std::unique_lock lock(holdMutex_);
        if (holding_) {
            held_ = true;
            holdChanged_.notify_all();
            holdChanged_.wait(lock, [&] { return !holding_; });
        }
    }

    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool holding_ = false;
    bool held_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Change> changes_;
};

// The watcher walks the tree on its own thread after subscribing: writes a probe file into the
// folder until the watcher reports it closed, then drops what arrived so far.
inline bool awaitWatching(ChangeRecorder& recorder, const TemporaryDevice& device,
                          const std::filesystem::path& folder, const std::u16string& deviceFolder)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const std::string name = "probe-" + std::to_string(attempt);
        device.writeFile(folder / name, "");
        if (recorder.awaits({id(FileChangeEvent::updateItem), deviceFolder + u"\\" + utf8ToWide(name), u""},
                            std::chrono::milliseconds(50))) {
            recorder.taken();
            return true;
        }
    }
    return false;
}

}  // namespace lumera::platform::testing
