/*
 * Checks the registry that a device keeps in a text file, by writing through one Registry and
 * reading back through the same object, a second one or the raw file. Each test builds its own
 * TempDevice, so no keys carry over between tests. The plain tests cover names, escaping, file
 * replacement, permissions and damaged content. The RegistryWriters tests start helper processes
 * on the device and then open the registry from this process, so the file is the only thing the
 * two sides share.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/tests/TempDevice.h"
#include "platform/TextConversion.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;
using testing::kHelperDevicePath;
using testing::waitForExit;

// The leading backslash is optional: the tests write with it and also read the same key without
// it.
constexpr char16_t kClassKey[] = u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";

TEST(Registry, ValuesSurviveInTheFileAndKeysIgnoreCase)
{
    const TempDevice device;
    Registry writer = Registry::ofDevice(device.root());
    // An empty value name is a value of its own, stored and read like a named one.
    ASSERT_TRUE(writer.setStringValue(kClassKey, u"", u"LumeraCM Plugin"));
    ASSERT_TRUE(writer.setStringValue(u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\InprocServer32",
                                      u"ThreadingModel", u"Free"));

    const Registry reader = Registry::ofDevice(device.root());  // a second opener reads the file
    EXPECT_EQ(reader.readStringValue(u"clsid\\{5a3c19e4-7d20-4b8f-9e61-2c47d0b8a915}", u""), u"LumeraCM Plugin");
    EXPECT_EQ(reader.readStringValue(u"CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\INPROCSERVER32",
                                     u"threadingmodel"),
              u"Free");
    // A missing value in an existing key and a missing key give the same answer, nullopt.
    EXPECT_EQ(reader.readStringValue(kClassKey, u"Missing"), std::nullopt);
    EXPECT_EQ(reader.readStringValue(u"\\CLSID\\{other}", u""), std::nullopt);
    // CLSID was never written itself; it exists because keys below it were.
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
    // Other letter case reaches the same key, so the data is replaced while the names listed below
    // keep the spelling of the first write.
    ASSERT_TRUE(registry.setStringValue(u"*\\SHELLEX\\contextmenuhandlers\\{x}", u"", u"Replaced"));
    EXPECT_EQ(registry.subkeyNames(u"*\\shellex"), std::vector<std::u16string>{u"ContextMenuHandlers"});
    EXPECT_EQ(registry.subkeyNames(u"*\\Shellex\\ContextMenuHandlers"), std::vector<std::u16string>{u"{X}"});
    EXPECT_EQ(registry.valueNames(u"*\\Shellex\\ContextMenuHandlers\\{X}"), std::vector<std::u16string>{u""});
    EXPECT_EQ(registry.readStringValue(u"*\\Shellex\\ContextMenuHandlers\\{X}", u""), u"Replaced");
    // The empty path is the root, which must list one key although three writes went through it.
    EXPECT_EQ(registry.subkeyNames(u""), std::vector<std::u16string>{u"*"});
}

TEST(Registry, AwkwardTextRoundTrips)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    // These characters also have a role in the file: brackets mark a key line, the equals sign
    // ends a name, a line break ends an entry. A percent sign starts an escape, so an unescaped
    // %41 would come back as A.
    const std::u16string data = u"a=b [c] %41 \"q\"\nsecond line \u00E9\u20AC";
    ASSERT_TRUE(registry.setStringValue(u"Key [1]=x", u"name=with@marks%", data));
    // A value really named @ must stay apart from the one with the empty name, which is still
    // absent at the end.
    ASSERT_TRUE(registry.setStringValue(u"Key [1]=x", u"@", u"not the default"));
    EXPECT_EQ(registry.readStringValue(u"key [1]=X", u"NAME=with@marks%"), data);
    EXPECT_EQ(registry.readStringValue(u"Key [1]=x", u"@"), u"not the default");
    EXPECT_EQ(registry.readStringValue(u"Key [1]=x", u""), std::nullopt);
}

TEST(Registry, EmptyKeyComponentsAreRefused)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    // Two backslashes in a row leave an empty component in the middle, and the trailing one in the
    // next call leaves it at the end. Both are refused, unlike a single leading backslash.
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
    // The text is read only after the second write, so a file rewritten in place would show the
    // new value here.
    const std::string oldText(std::istreambuf_iterator<char>(oldView), {});
    EXPECT_NE(oldText.find("v=old"), std::string::npos);
    EXPECT_EQ(oldText.find("new"), std::string::npos);
    EXPECT_EQ(registry.readStringValue(u"Key", u"v"), u"new");
    for (const auto& entry : std::filesystem::directory_iterator(registry.file().parent_path())) {
        // A .lock file is compared with its own extension and passes; everything else must end in
        // .txt, so a leftover .new file fails.
        EXPECT_EQ(entry.path().extension(), entry.path().extension() == ".lock" ? ".lock" : ".txt")
            << entry.path();
    }
}

TEST(Registry, ValueNamesThatLookLikeCommentsAreKept)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    // A line starting with # is a comment in the file, so such a name must be stored in a form
    // that does not begin its line that way.
    ASSERT_TRUE(registry.setStringValue(u"Key", u"# not a comment", u"kept"));
    ASSERT_TRUE(registry.setStringValue(u"Key", u"#", u"also kept"));
    ASSERT_TRUE(registry.setStringValue(u"Key", u"later", u"written after"));  // a rewrite
    // The names come back in the order they were written; sorting would put the bare # first.
    EXPECT_EQ(registry.valueNames(u"Key"), (std::vector<std::u16string>{u"# not a comment", u"#", u"later"}));
    EXPECT_EQ(registry.readStringValue(u"Key", u"# not a comment"), u"kept");
    EXPECT_EQ(registry.readStringValue(u"Key", u"#"), u"also kept");
}

TEST(Registry, FilesArePrivateToTheirOwner)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    // A temporary file left by a writer that died, with a looser mode.
    std::filesystem::create_directories(registry.file().parent_path());
    // The suffix is added to the whole file name, giving the path the registry itself uses for its
    // temporary file; with another name the test would prove nothing.
    const std::filesystem::path leftOver = registry.file().string() + ".new";
    std::ofstream(leftOver) << "half a file";
    // If the writer reused this file with its mode, the rename would carry group and world read
    // access over to the registry file.
    std::filesystem::permissions(leftOver, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    ASSERT_TRUE(registry.setStringValue(u"Key", u"v", u"x"));
    for (const auto& file : {registry.file(), std::filesystem::path(registry.file().string() + ".lock")}) {
        const auto perms = std::filesystem::status(file).permissions();
        // Only the group and other bits are masked out and compared, so the owner's own bits are
        // left open.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << file;
    }
    EXPECT_FALSE(std::filesystem::exists(leftOver));
}

// A row of broken file content; the name becomes the test's suffix and its printed form.
struct DamageCase {
    const char* name;
    const char* content;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const DamageCase& row, std::ostream* out)
{
    *out << row.name;
}

class RegistryDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RegistryDamage, DamagedFileReadsAsEmptyAndIsRewrittenWholeWithACopyKept)
{
    const TempDevice device;
    Registry registry = Registry::ofDevice(device.root());
    std::filesystem::create_directories(registry.file().parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the first read.
    std::ofstream(registry.file(), std::ios::binary) << GetParam().content;
    EXPECT_EQ(registry.readStringValue(u"Key", u"v"), std::nullopt);
    EXPECT_TRUE(registry.subkeyNames(u"").empty());

    // Reading only treats the file as empty; the write is what starts a fresh file and sets the
    // old bytes aside under .damaged.
    ASSERT_TRUE(registry.setStringValue(u"Key", u"v", u"x"));
    EXPECT_EQ(registry.readStringValue(u"Key", u"v"), u"x");
    EXPECT_EQ(registry.subkeyNames(u""), std::vector<std::u16string>{u"Key"});
    std::ifstream aside(registry.file().string() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), GetParam().content);
}

// Each row breaks one rule: a value needs a key above it, a key line needs its closing bracket, an
// escape needs hex digits (G is none), and an entry needs an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Contents, RegistryDamage,
    ::testing::Values(DamageCase{"ValueBeforeAnyKey", "value before any key\n"},
                      DamageCase{"CutInsideAKeyLine", "# device registry\n[CLSID\\{5A3C"},
                      DamageCase{"BadEscape", "[Key]\nv=%G1\n"},
                      DamageCase{"LineWithoutEquals", "[Key]\njust text\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Registry, MissingFileReadsAsEmpty)
{
    const TempDevice device;
    const Registry registry = Registry::ofDevice(device.root());
    // Opening a registry creates no file, and the reads below must cope with that.
    EXPECT_FALSE(std::filesystem::exists(registry.file()));
    EXPECT_EQ(registry.readStringValue(u"Key", u""), std::nullopt);
    EXPECT_TRUE(registry.subkeyNames(u"").empty());
}

// Writers in other processes, through the test helper installed on the device.
class RegistryWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_.installHelper();
        launcher_ = createHostProcessLauncher(device_.root());
    }
    std::unique_ptr<Process> startWriter(const std::string& writer, int count)
    {
        return launcher_->startProcess(kHelperDevicePath,
                                       u"write-registry \\ " + utf8ToWide(writer) + u" " +
                                           utf8ToWide(std::to_string(count)));
    }
    // Opens the registry anew on each call, so the answer reflects what other processes have
    // written by then.
    std::optional<std::u16string> valueOf(const std::string& name) const
    {
        return Registry::ofDevice(device_.root()).readStringValue(u"Writers", utf8ToWide(name));
    }

    // Declared before the launcher, so it is destroyed after it.
    TempDevice device_;
    std::unique_ptr<ProcessLauncher> launcher_;
};

TEST_F(RegistryWriters, TwoConcurrentWritersLoseNothing)
{
    constexpr int kCount = 100;
    auto first = startWriter("a", kCount);
    // Started before the first is waited for, so that the two runs can overlap.
    auto second = startWriter("b", kCount);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(waitForExit(*first), 0u);
    EXPECT_EQ(waitForExit(*second), 0u);
    // 200 names are expected; a writer that saved over a stale copy would drop some of the
    // other's.
    EXPECT_EQ(Registry::ofDevice(device_.root()).valueNames(u"Writers").size(), 2u * kCount);
    for (const char* writer : {"a", "b"}) {
        for (int index = 0; index < kCount; ++index) {
            const std::string name = writer + std::to_string(index);
            ASSERT_EQ(valueOf(name), utf8ToWide("value of " + name)) << name;
        }
    }
}

TEST_F(RegistryWriters, WriterKilledInTheMiddleLeavesAWholeFile)
{
    // The count is far more than the writer should manage before it is killed.
    auto writer = startWriter("k", 100000);
    ASSERT_NE(writer, nullptr);
    // Let it write a while, then kill it wherever it is.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Numbering starts at 0, so once k30 is visible at least 31 values are stored. The time limit
    // keeps a stuck writer from hanging the test.
    while (!valueOf("k30") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(writer->terminate(9));
    // Status 9 shows that the kill ended the writer, not a normal finish.
    EXPECT_EQ(waitForExit(*writer), 9u);

    Registry registry = Registry::ofDevice(device_.root());
    const std::size_t written = registry.valueNames(u"Writers").size();
    EXPECT_GT(written, 30u);
    // The names must run from k0 without a gap, each with its full data, so the file is some
    // complete earlier state.
    for (std::size_t index = 0; index < written; ++index) {
        const std::string name = "k" + std::to_string(index);
        ASSERT_EQ(valueOf(name), utf8ToWide("value of " + name)) << name;
    }
    // A later writer must still get through: the killed process may not leave the registry locked.
    ASSERT_TRUE(registry.setStringValue(u"Writers", u"after", u"x"));
    EXPECT_EQ(registry.valueNames(u"Writers").size(), written + 1);
    // A .damaged copy would mean that the write had found the file unreadable.
    EXPECT_FALSE(std::filesystem::exists(registry.file().string() + ".damaged"));
}

}  // namespace
}  // namespace lumera::platform
