#include "posixSupport.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ustring.h>

namespace lumera::platform::posix {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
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

std::optional<std::string> hostNameText(std::u16string_view wide)
{
    if (wide.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    if (wide.empty()) {
        return std::string();
    }
    std::string utf8(wide.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
                reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

bool isOwnExecutable(int fd)
{
    struct stat own {};
    struct stat opened {};
    if (::stat("/proc/self/exe", &own) != 0 || ::fstat(fd, &opened) != 0) {
        return false;
    }
    return own.st_dev == opened.st_dev && own.st_ino == opened.st_ino;
}

}  // namespace lumera::platform::posix
