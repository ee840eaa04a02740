// The named event as an exclusive lock on "<name>.event" in the state folder. The kernel drops
// the lock when its holder ends, so a crashed instance never leaves the event behind.
#include "platform/NamedEvent.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

#include "platform/DeviceRoot.h"
#include "platform/posix/posixSupport.h"

namespace lumera::platform {
namespace {

constexpr mode_t kEventFileMode = 0600;
constexpr char kEventFileSuffix[] = ".event";

bool isPlainName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..") {
        return false;
    }
    for (char16_t unit : name) {
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                             (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'_' ||
                             unit == u'.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

class HostNamedEvent final : public NamedEvent {
public:
    HostNamedEvent(posix::UniqueFd lock, bool alreadyExisted)
        : lock_(std::move(lock)), alreadyExisted_(alreadyExisted)
    {
    }
    bool alreadyExisted() const override { return alreadyExisted_; }

private:
    posix::UniqueFd lock_;  // held only by the creator
    bool alreadyExisted_;
};

}  // namespace

std::unique_ptr<NamedEvent> createNamedEvent(const DeviceRoot& root, std::u16string_view name)
{
    if (!isPlainName(name)) {
        return nullptr;
    }
    const auto fileName = hostNameOf(name);
    const std::filesystem::path file = root.stateFolder() / (*fileName + kEventFileSuffix);
    posix::UniqueFd fd(posix::retryOnInterrupt(
        [&] { return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kEventFileMode); }));
    if (!fd.valid()) {
        return nullptr;
    }
    if (posix::retryOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) == 0) {
        return std::make_unique<HostNamedEvent>(std::move(fd), false);
    }
    if (errno == EWOULDBLOCK) {
        return std::make_unique<HostNamedEvent>(posix::UniqueFd(), true);
    }
    return nullptr;
}

}  // namespace lumera::platform
