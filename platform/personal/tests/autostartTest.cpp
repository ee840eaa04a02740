// The start at login: the autostart entry written and removed, its command quoted.

#include <gtest/gtest.h>

#include "platform/personal/Autostart.h"
#include "platform/personal/tests/freshHome.h"

namespace lumera::personal {
namespace {

namespace fs = std::filesystem;

TEST(DesktopExecWord, QuotesWhatTheEntryWouldOtherwiseRead)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/lumera", R"("/usr/bin/lumera")"},
        {"/opt/my apps/lumera", R"("/opt/my apps/lumera")"},
        {R"(/opt/$x/"q"/`c`/b\s/100%/lumera)", R"("/opt/\\$x/\\"q\\"/\\`c\\`/b\\\\s/100%%/lumera")"},
    };
    for (const auto& [program, word] : cases) {
        EXPECT_EQ(desktopExecWord(program), word) << program;
    }
}

TEST(Autostart, IsWrittenRemovedAndSaidInOneLine)
{
    testing::FreshHome fresh;
    const fs::path config = fresh.home() / ".config";
    const fs::path entry = config / "autostart" / "Lumera.desktop";
    // Starts as true so that the check below proves a success clears it.
    bool failed = true;

    EXPECT_EQ(setAutostart(true, config, "/opt/my apps/lumera", failed),
              "Lumera starts at login (" + entry.string() + ")");
    EXPECT_FALSE(failed);
    const std::string text = fresh.read(entry);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    // The newlines on both sides pin the whole Exec line.
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/lumera\"\n"), std::string::npos) << text;
    // Twice on is one entry.
    setAutostart(true, config, "/opt/my apps/lumera", failed);
    EXPECT_EQ(fresh.read(entry), text);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    EXPECT_EQ(setAutostart(false, config, "/opt/my apps/lumera", failed),
              "Lumera no longer starts at login (removed " + entry.string() + ")");
    EXPECT_FALSE(fs::exists(entry));
    // Switching off what is already off succeeds, with a line of its own.
    EXPECT_EQ(setAutostart(false, config, "/opt/my apps/lumera", failed), "Lumera was not set to start at login");
    EXPECT_FALSE(failed);

    // A configuration folder that cannot hold the entry.
    fresh.write(fresh.folder() / "config-file", "");
    // A regular file stands where the folder should be, so no autostart folder can be made under
    // it.
    setAutostart(true, fresh.folder() / "config-file", "/usr/bin/lumera", failed);
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace lumera::personal
