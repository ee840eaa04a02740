/*
 * Builds a throwaway folder tree on the host's file system and puts files and FIFOs into it or
 * reads them back by relative path. The helpers reach the tree through the root that the
 * constructor sets as its last step.
 */
#include "platform/fake/TemporaryDevice.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>

namespace lumera::platform {

TemporaryDevice::TemporaryDevice(const std::filesystem::path& parent)
{
    // mkdtemp replaces the X's in place, so the pattern must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (parent / "lumera-device-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary device folder");
    }
    const std::filesystem::path host = pattern;
    std::filesystem::create_directories(host / "Program Files");
    std::filesystem::create_directories(host / "My Documents");
    root_.emplace(host);
}

TemporaryDevice::~TemporaryDevice()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do; the result is ignored.
    std::error_code error;
    std::filesystem::remove_all(host(), error);
}

void TemporaryDevice::writeFile(const std::filesystem::path& relative, const std::string& bytes) const
{
    std::filesystem::create_directories((host() / relative).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the method returns.
    std::ofstream(host() / relative, std::ios::binary) << bytes;
}

void TemporaryDevice::makeFifo(const std::filesystem::path& relative) const
{
    std::filesystem::create_directories((host() / relative).parent_path());
    if (::mkfifo((host() / relative).c_str(), 0600) != 0) {
        throw std::runtime_error("cannot create a FIFO");
    }
}

std::string TemporaryDevice::readFile(const std::filesystem::path& relative) const
{
    std::ifstream in(host() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lumera::platform
