#pragma once
// A fresh home folder in the temporary folder, with an install of fake programs beside it;
// removed with everything in it when destroyed.

#include <filesystem>
#include <string>

#include "platform/personal/hostCommand.h"

namespace lumera::personal::testing {

class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path home() const { return folder_ / "home"; }
    std::filesystem::path install() const { return folder_ / "install"; }
    // The device that the host command uses by default.
    std::filesystem::path device() const { return home() / ".local/share/lumera/device"; }
    // The setting of the host command, as the real environment would give it with this home
    // and no XDG variables set.
    HostCommandSetting setting() const;

    void write(const std::filesystem::path& path, const std::string& bytes) const;
    std::string read(const std::filesystem::path& path) const;
    void writeUserDirs(const std::string& text) const;

private:
    std::filesystem::path folder_;
};

}  // namespace lumera::personal::testing
