#include <fstream>

#include <gtest/gtest.h>

#include "Registry.h"
#include "TempDevice.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

constexpr char16_t kClassKey[] = u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";

TEST(Registry, ValuesSurviveInTheFileAndKeysIgnoreCase)
{
    const TempDevice device;
    Registry writer = Registry::ofDevice(device.root());
    ASSERT_TRUE(writer.setStringValue(kClassKey, u"", u"LumeraCM Plugin"));
    ASSERT_TRUE(writer.setStringValue(u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\InprocServer32",
                                      u"ThreadingModel", u"Free"));

    const Registry reader = Registry::ofDevice(device.root());  // a second opener reads the file
    EXPECT_EQ(reader.readStringValue(u"clsid\\{5a3c19e4-7d20-4b8f-9e61-2c47d0b8a915}", u""), u"LumeraCM Plugin");
    EXPECT_EQ(reader.readStringValue(u"CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\INPROCSERVER32",
                                     u"threadingmodel"),
              u"Free");
    EXPECT_EQ(reader.readStringValue(kClassKey, u"Missing"), std::nullopt);
    EXPECT_EQ(reader.readStringValue(u"\\CLSID\\{other}", u""), std::nullopt);
    EXPECT_TRUE(reader.keyExists(u"CLSID"));
    EXPECT_FALSE(reader.keyExists(u"CLSID\\{other}"));
}

TEST(Registry, OverwritingKeepsOneValueAndTheFirstSpelling)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(registry.setStringValue(u"*\\Shellex\\ContextMenuHandlers\\{X}", u"", u"Lumera CM"));
    }
    ASSERT_TRUE(registry.setStringValue(u"*\\SHELLEX\\contextmenuhandlers\\{x}", u"", u"Replaced"));
    EXPECT_EQ(registry.subkeyNames(u"*\\shellex"), std::vector<std::u16string>{u"ContextMenuHandlers"});
    EXPECT_EQ(registry.subkeyNames(u"*\\Shellex\\ContextMenuHandlers"), std::vector<std::u16string>{u"{X}"});
    EXPECT_EQ(registry.valueNames(u"*\\Shellex\\ContextMenuHandlers\\{X}"), std::vector<std::u16string>{u""});
    EXPECT_EQ(registry.readStringValue(u"*\\Shellex\\ContextMenuHandlers\\{X}", u""), u"Replaced");
    EXPECT_EQ(registry.subkeyNames(u""), std::vector<std::u16string>{u"*"});
}

TEST(Registry, AwkwardTextRoundTrips)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    const std::u16string data = u"a=b [c] %41 \"q\"\nsecond line \u00E9\u20AC";
    ASSERT_TRUE(registry.setStringValue(u"Key [1]=x", u"name=with@marks%", data));
    ASSERT_TRUE(registry.setStringValue(u"Key [1]=x", u"@", u"not the default"));
    EXPECT_EQ(registry.readStringValue(u"key [1]=X", u"NAME=with@marks%"), data);
    EXPECT_EQ(registry.readStringValue(u"Key [1]=x", u"@"), u"not the default");
    EXPECT_EQ(registry.readStringValue(u"Key [1]=x", u""), std::nullopt);
}

TEST(Registry, EmptyKeyComponentsAreRefused)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    EXPECT_FALSE(registry.createKey(u"a\\\\b"));
    EXPECT_FALSE(registry.setStringValue(u"a\\", u"", u"x"));
    EXPECT_TRUE(registry.createKey(u"a\\b"));
    EXPECT_TRUE(registry.keyExists(u"A\\B"));
}

// The file is replaced by rename: a reader that opened the old file keeps whole old content,
// and no temporary file is left behind.
TEST(Registry, ChangesReplaceTheFileAtomically)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    ASSERT_TRUE(registry.setStringValue(u"Key", u"v", u"old"));
    std::ifstream oldView(registry.file(), std::ios::binary);
    ASSERT_TRUE(registry.setStringValue(u"Key", u"v", u"new"));
    const std::string oldText(std::istreambuf_iterator<char>(oldView), {});
    EXPECT_NE(oldText.find("v=old"), std::string::npos);
    EXPECT_EQ(oldText.find("new"), std::string::npos);
    EXPECT_EQ(registry.readStringValue(u"Key", u"v"), u"new");
    for (const auto& entry : std::filesystem::directory_iterator(registry.file().parent_path())) {
        EXPECT_EQ(entry.path().extension(), entry.path().extension() == ".lock" ? ".lock" : ".txt")
            << entry.path();
    }
}

TEST(Registry, DamagedFileIsNotOverwritten)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    std::filesystem::create_directories(registry.file().parent_path());
    std::ofstream(registry.file()) << "value before any key\n";
    EXPECT_FALSE(registry.setStringValue(u"Key", u"v", u"x"));
    EXPECT_EQ(registry.readStringValue(u"Key", u"v"), std::nullopt);
    std::ifstream in(registry.file());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "value before any key\n");
}

}  // namespace
}  // namespace lumera::platform
