#pragma once
// A device root in a fresh temporary folder, holding "Program Files" and "My Documents";
// removed with everything in it when destroyed. Tests run the real file, process and
// named-event services on it.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/DeviceRoot.h"

namespace lumera::platform {

// File names that a shell or a careless quoting would act on; each is a plain name here.
inline constexpr const char* kHostileFileNames[] = {
    "quote\"d.txt", "dollar $(touch ran).txt", "back`touch ran`quote.txt", "semi; touch ran.txt",
    "space  and\ttab.txt", "new\nline.txt", "-starts-with-dash.txt", "star*and?.txt",
};

class TemporaryDevice {
public:
    // In a fresh folder of parent (the temporary folder unless given).
    explicit TemporaryDevice(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TemporaryDevice();
    TemporaryDevice(const TemporaryDevice&) = delete;
    TemporaryDevice& operator=(const TemporaryDevice&) = delete;

    const DeviceRoot& root() const { return *root_; }
    const std::filesystem::path& host() const { return root_->hostRoot(); }

    // Host files below the root, by their host-relative path ("My Documents/a.doc").
    void writeFile(const std::filesystem::path& relative, const std::string& bytes) const;
    std::string readFile(const std::filesystem::path& relative) const;
    // A named pipe (FIFO) below the root, where a file is expected.
    void makeFifo(const std::filesystem::path& relative) const;

private:
    std::optional<DeviceRoot> root_;
};

}  // namespace lumera::platform
