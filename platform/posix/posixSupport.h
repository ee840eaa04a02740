#pragma once
// Helpers shared by the Linux implementations; not part of the platform's interface.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumera::platform::posix {

// A file descriptor that is closed when destroyed.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// True when the open file is the running program's own executable.
bool isOwnExecutable(int fd);

// Retries a system call that was interrupted by a signal.
template <typename Call>
auto retryOnInterrupt(Call call)
{
    for (;;) {
        auto result = call();
        if (!(result == -1 && errno == EINTR)) {
            return result;
        }
    }
}

}  // namespace lumera::platform::posix
