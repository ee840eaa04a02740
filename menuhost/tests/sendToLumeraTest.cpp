// End to end: Lumera runs offscreen on a temporary device, and the installed host, invoked on a
// file in "My Documents" as a file manager invokes it, makes Lumera take the request and list
// the file, which its pipeline then converts into the file's cache file.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/TextConversion.h"
#include "viewer/pipeline/cacheNames.h"
#include "menuhost/hostCommandLine.h"
#include "menuhost/tests/hostFixture.h"
#include "platform/platformConstants.h"

namespace lumera::menuhost::testing {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kDataFolder[] = u"\\Program Files\\Lumera";
constexpr char16_t kHandlerKey[] =
    u"*\\Shellex\\ContextMenuHandlers\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";
// A bound for a broken program, far above the second or two that each step takes.
constexpr auto kPatience = std::chrono::seconds(30);

template <typename Done>
bool waitFor(Done done)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class SendToLumeraTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        fs::copy_file(LUMERA_PROGRAM, installFolder_ / "Lumera.exe");
        fs::copy_file(FLATDOC_PROGRAM, installFolder_ / "flatdoc.exe");
        launcher_ = platform::createHostProcessLauncher(device_.root());
    }
    void TearDown() override
    {
        if (lumera_ != nullptr) {
            lumera_->terminate(0);
        }
        HostTest::TearDown();
    }

    void startLumera()
    {
        lumera_ = launcher_->startProcess(u"\\Program Files\\Lumera\\Lumera.exe", u"--quit-after 120000");
        ASSERT_NE(lumera_, nullptr);
        // Lumera registers lumeramenu.dll as it starts.
        ASSERT_TRUE(waitFor([&] {
            return platform::Registry::ofDevice(device_.root()).keyExists(kHandlerKey);
        }));
    }

    bool isCached(const std::u16string& devicePath) const
    {
        const auto cache = device_.root().hostPath(pipeline::cacheFilePath(kDataFolder, devicePath));
        return cache && fs::exists(*cache);
    }

    std::unique_ptr<platform::ProcessLauncher> launcher_;
    std::unique_ptr<platform::Process> lumera_;
};

// The second file's path is the longest a device path may be, in Cyrillic letters: 259
// characters, 497 bytes of UTF-8 in the request file.
TEST_F(SendToLumeraTest, InvokedHostMakesRunningLumeraListTheFile)
{
    const std::u16string folder(60, u'\u0436');
    const std::u16string longestTail =
        folder + u"\\" + folder + u"\\" + folder + u"\\" + std::u16string(58, u'\u0434') + u".txt";
    std::string longestHostTail = platform::wideToUtf8(longestTail);
    std::replace(longestHostTail.begin(), longestHostTail.end(), '\\', '/');
    const fs::path notes = document("notes.txt");
    const fs::path longest = document(longestHostTail);
    ASSERT_EQ(device_.root().devicePath(longest), u"\\My Documents\\" + longestTail);
    ASSERT_EQ(device_.root().devicePath(longest)->size(), platform::kMaxPathCharacters);
    startLumera();

    for (const fs::path& file : {notes, longest}) {
        const std::u16string devicePath = *device_.root().devicePath(file);
        SCOPED_TRACE(platform::wideToUtf8(devicePath));
        const CommandResult result = runInstalled({"invoke", "Lumera CM", file.filename().string()},
                                                  file.parent_path());
        ASSERT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_TRUE(waitFor([&] { return !requestFileExists(); })) << "Lumera took no request";
        EXPECT_TRUE(waitFor([&] { return isCached(devicePath); })) << "Lumera did not list the file";
    }
}

}  // namespace
}  // namespace lumera::menuhost::testing
