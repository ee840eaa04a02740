/*
 * Closes owned descriptors exactly once as ownership moves, and recognises the program's own
 * executable by file identity instead of by path.
 */
#include "platform/posix/posixSupport.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace lumera::platform::posix {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // Without this test, a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    // Don't retry close on EINTR: the descriptor is already released on Linux.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool isOwnExecutable(int fd)
{
    struct stat own {};
    struct stat opened {};
    if (::stat("/proc/self/exe", &own) != 0 || ::fstat(fd, &opened) != 0) {
        return false;
    }
    // Inode numbers are unique only within one device, so both must match.
    return own.st_dev == opened.st_dev && own.st_ino == opened.st_ino;
}

}  // namespace lumera::platform::posix
