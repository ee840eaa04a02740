#pragma once
// A change-notification source that the test drives: it keeps the subscriber's sink and hands
// it the records the test injects, one at a time, in a burst, or as after a queue overflow.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ChangeNotifications.h"

namespace lumera::platform {

class FakeChangeNotifications final : public ChangeNotifications {
public:
    // Refuses every subscription from now on (as when the root cannot be watched).
    void refuseSubscriptions() { refuse_ = true; }

    bool subscribe(std::uint32_t eventMask, FileChangeSink sink) override;

    int subscriptions() const;
    std::uint32_t eventMask() const;

    // Each record is allocated here and released by whoever handles it, as the platform's.
    // False when nobody is subscribed.
    bool inject(FileChangeEvent event, std::u16string item1, std::u16string item2 = {});
    // A create record for each path, as fast as the sink takes them.
    bool injectBurst(const std::vector<std::u16string>& createdPaths);
    // What the host source does when its event queue overflowed: one debug line, then a create
    // record for each path it finds on walking the tree again.
    bool injectOverflow(const std::vector<std::u16string>& pathsFound);

private:
    mutable std::mutex mutex_;
    FileChangeSink sink_;
    std::uint32_t eventMask_ = 0;
    int subscriptions_ = 0;
    bool refuse_ = false;
};

}  // namespace lumera::platform
