/*
 * Builds a throwaway home with an install beside it and hands out the setting that points the host
 * command at both. The constructor fills the install through write, and the destructor removes the
 * whole tree.
 */
#include "platform/personal/tests/freshHome.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumera::personal::testing {

namespace fs = std::filesystem;

FreshHome::FreshHome()
{
    std::string pattern = (fs::temp_directory_path() / "lumera-home-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary home folder");
    }
    folder_ = pattern;
    fs::create_directories(home());
    // The installed programs: what a device's "Program Files/Lumera" is copied from.
    write(install() / "Lumera.exe", "viewer");
    write(install() / "flatdoc.exe", "converter");
    write(install() / "menuhost", "host");
    write(install() / "lumeramenu.dll", "extension");
    write(install() / "emn" / "Lumera.emn.fre", "French");
}

FreshHome::~FreshHome()
{
    // With an error code the removal does not throw out of the destructor.
    std::error_code error;
    fs::remove_all(folder_, error);
}

HostCommandSetting FreshHome::setting() const
{
    HostEnvironment environment;
    environment.home = home();
    environment.dataHome = home() / ".local/share";
    environment.configHome = home() / ".config";
    // The command's path has a space in it and no file is created there.
    return {environment, install(), folder_ / "bin with space" / "lumera"};
}

void FreshHome::write(const fs::path& path, const std::string& bytes) const
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string FreshHome::read(const fs::path& path) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void FreshHome::writeUserDirs(const std::string& text) const
{
    write(home() / ".config" / "user-dirs.dirs", text);
}

}  // namespace lumera::personal::testing
