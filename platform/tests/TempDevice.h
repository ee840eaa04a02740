#pragma once
// A device root in a fresh temporary folder, with "Program Files" and the test helper program
// installed as "\Program Files\Lumera\helper.exe"; removed again at the end of the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "DeviceRoot.h"

namespace lumera::platform::testing {

inline constexpr char16_t kHelperDevicePath[] = u"\\Program Files\\Lumera\\helper.exe";

class TempDevice {
public:
    TempDevice()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumera-platform-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        host_ = pattern;
        std::filesystem::create_directories(host_ / "Program Files" / "Lumera");
        std::filesystem::create_directories(host_ / "My Documents");
        root_.emplace(host_);
    }
    ~TempDevice()
    {
        std::error_code error;
        std::filesystem::remove_all(host_, error);
    }
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    const DeviceRoot& root() const { return *root_; }
    const std::filesystem::path& host() const { return root_->hostRoot(); }

    // Copies the helper program into the device (closed before anyone runs it).
    void installHelper() const
    {
        std::filesystem::copy_file(PLATFORM_TEST_HELPER,
                                   host() / "Program Files" / "Lumera" / "helper.exe",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void writeFile(const std::filesystem::path& relative, const std::string& bytes) const
    {
        std::ofstream(host() / relative, std::ios::binary) << bytes;
    }

    std::string readFile(const std::filesystem::path& relative) const
    {
        std::ifstream in(host() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path host_;
    std::optional<DeviceRoot> root_;
};

}  // namespace lumera::platform::testing
