/*
 * Checks the mapping between device paths and host paths, the search for the device root and the
 * listing of storage cards. A table drives hostPath towards a host path or a refusal, and separate
 * tests take devicePath the other way, including names that need escaping. The search tests build
 * folder trees around a pretend program file, with and without a root given by the caller. The
 * card tests tell links to another file system from ordinary folders.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/DeviceRoot.h"
#include "platform/tests/TempDevice.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

// An empty hostBelowRoot means the root itself, which is a valid result, while null means that
// hostPath must return nothing.
struct MappingCase {
    const char* name;
    std::u16string devicePath;
    const char* hostBelowRoot;  // null: refused
};

// Dots are resolved against the depth below the root: \a\..\b comes back to the root and gives b,
// but \a\..\..\x climbs one step too far and is refused. Units such as U+DCE9 carry the raw byte
// E9, and U+F022 and U+F05C carry a quote and a backslash as part of a name. The zeroUnit row
// passes its length of 4, since the string would otherwise end before the zero and test just \a.
const MappingCase kMappingCases[] = {
    {"rootItself", u"\\", ""},
    {"documentInFolder", u"\\My Documents\\report.doc", "My Documents/report.doc"},
    {"requestFile", u"\\lmreq.dat", "lmreq.dat"},
    {"forwardSlashSeparates", u"\\My Documents/a.txt", "My Documents/a.txt"},
    {"doubledSeparatorsCollapse", u"\\\\My Documents\\\\a.txt", "My Documents/a.txt"},
    {"dotIsDropped", u"\\.\\a\\.\\b", "a/b"},
    {"dotDotInsideStays", u"\\a\\..\\b", "b"},
    {"nonAsciiName", u"\\Caf\u00E9\\\u20AC.txt", "Caf\xC3\xA9/\xE2\x82\xAC.txt"},
    {"blanksAndShellCharacters", u"\\a b\\$(x);|`*", "a b/$(x);|`*"},
    {"dotDotAboveRoot", u"\\..\\etc\\passwd", nullptr},
    {"dotDotAboveRootLater", u"\\a\\..\\..\\x", nullptr},
    {"relativePath", u"My Documents\\a.txt", nullptr},
    {"emptyPath", u"", nullptr},
    {"driveLetter", u"C:\\a.txt", nullptr},
    {"stateFolder", u"\\.device\\registry.txt", nullptr},
    {"stateFolderThroughDotDot", u"\\a\\..\\.device", nullptr},
    {"loneSurrogate", std::u16string(u"\\a") + char16_t(0xD800), nullptr},
    {"loneLowSurrogateBelowStrayBytes", std::u16string(u"\\a") + char16_t(0xDC7F), nullptr},
    {"strayByteEscape", u"\\caf\xDCE9", "caf\xE9"},
    {"nameEscapes", u"\\a\uF022 \uF022b\\..\uF05Clmreq.dat", "a\" \"b/..\\lmreq.dat"},
    {"zeroUnit", std::u16string(u"\\a\0b", 4), nullptr},
};

// Cases print by name only.
void PrintTo(const MappingCase& row, std::ostream* out)
{
    *out << row.name;
}

class DevicePathMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DevicePathMapping, GivesHostPathInsideRootOrRefuses)
{
    const TempDevice device;
    const MappingCase& row = GetParam();
    const auto host = device.root().hostPath(row.devicePath);
    if (row.hostBelowRoot == nullptr) {
        // The message is evaluated only when the check fails, that is when host holds a value, so
        // reading through it is valid there.
        EXPECT_FALSE(host.has_value()) << host->string();
    } else {
        ASSERT_TRUE(host.has_value());
        // Joining an empty name would add a trailing separator, and the normalized paths would
        // then differ, so the root is compared without a join.
        const std::filesystem::path expected =
            *row.hostBelowRoot == '\0' ? device.host() : device.host() / row.hostBelowRoot;
        EXPECT_EQ(host->lexically_normal(), expected.lexically_normal());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DevicePathMapping, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceRoot, HostPathsInsideRootHaveDevicePaths)
{
    const TempDevice device;
    EXPECT_EQ(device.root().devicePath(device.host() / "My Documents" / "a b.doc"),
              u"\\My Documents\\a b.doc");
    EXPECT_EQ(device.root().devicePath(device.host()), u"\\");
    // The .. is folded before the path is compared with the root: x/../y stays inside and gives
    // \y, while ../elsewhere below ends up outside and gives nothing.
    EXPECT_EQ(device.root().devicePath(device.host() / "x" / ".." / "y"), u"\\y");
    EXPECT_FALSE(device.root().devicePath(device.host().parent_path()).has_value());
    EXPECT_FALSE(device.root().devicePath(device.host() / ".." / "elsewhere").has_value());
    EXPECT_FALSE(device.root().devicePath(device.host() / ".device" / "x").has_value());
    // A backslash is an ordinary character in a host name but a separator in a device path, so it
    // becomes U+F05C. The nameEscapes row above shows hostPath turning it back.
    EXPECT_EQ(device.root().devicePath(device.host() / "back\\slash"), u"\\back\uF05Cslash");
}

TEST(DeviceRoot, PathThroughTopLevelLinkKeepsTheLinkName)
{
    const TempDevice device;
    const TempDevice card;  // stands for a mounted medium outside the root
    // The program's host path lies in the card's folder, not below the root. Its device path
    // therefore has to be found through the link that leads to that folder.
    std::filesystem::create_directory_symlink(card.host(), device.host() / "Storage Card");
    EXPECT_EQ(device.root().devicePath(card.host() / "Program Files" / "Lumera" / "Lumera.exe"),
              u"\\Storage Card\\Program Files\\Lumera\\Lumera.exe");
}

TEST(DeviceRoot, SearchFindsNearestAncestorWithProgramFiles)
{
    const TempDevice device;
    const auto program = device.host() / "Program Files" / "Lumera" / "Lumera.exe";
    device.writeFile("Program Files/Lumera/Lumera.exe", "x");
    // This inner folder makes Lumera a candidate as well, so the program now has two ancestors
    // that hold a Program Files folder.
    std::filesystem::create_directories(device.host() / "Program Files" / "Lumera" / "Program Files");

    const DeviceRootSearch found = findDeviceRoot(program, nullptr);
    ASSERT_TRUE(found.root.has_value()) << found.failureMessage;
    // The folder holding Program Files nearest to the program wins.
    EXPECT_EQ(found.root->hostRoot(), device.host() / "Program Files" / "Lumera");

    // A root given by the caller replaces the search, so the outer folder is taken although a
    // nearer candidate exists.
    const DeviceRootSearch fromEnvironment = findDeviceRoot(program, device.host().c_str());
    ASSERT_TRUE(fromEnvironment.root.has_value());
    EXPECT_EQ(fromEnvironment.root->hostRoot(), device.host());
}

TEST(DeviceRoot, SearchFailsWithOneLineWhenNoRootContainsTheProgram)
{
    const TempDevice device;
    const TempDevice other;
    // Without its Program Files folder, this device no longer qualifies as a root for the program
    // inside it.
    std::filesystem::remove_all(other.host() / "Program Files");
    other.writeFile("prog", "x");

    const DeviceRootSearch none = findDeviceRoot(other.host() / "prog", nullptr);
    EXPECT_FALSE(none.root.has_value());
    EXPECT_NE(none.failureMessage.find("LUMERA_DEVICE_ROOT"), std::string::npos);
    EXPECT_EQ(none.failureMessage.find('\n'), std::string::npos);

    // A given root is still checked: the first one exists but does not contain the program, and
    // the second one does not exist. Neither falls back to another folder.
    const DeviceRootSearch elsewhere = findDeviceRoot(other.host() / "prog", device.host().c_str());
    EXPECT_FALSE(elsewhere.root.has_value());
    const DeviceRootSearch missing = findDeviceRoot(other.host() / "prog", "/nonexistent/lumera/root");
    EXPECT_FALSE(missing.root.has_value());
}

TEST(DeviceRoot, ProgramFilesFolderIsFixed)
{
    EXPECT_EQ(programFilesFolder(), u"\\Program Files");
}

TEST(StorageCards, PlainFoldersAndStateFolderAreNotCards)
{
    const TempDevice device;
    device.root().stateFolder();
    EXPECT_TRUE(listStorageCards(device.root(), 16).empty());
}

// Links to a folder on another file system are cards; /proc is one on every Linux host.
TEST(StorageCards, LinksToOtherFileSystemsAreCardsInNameOrder)
{
    const TempDevice device;
    struct stat rootStatus {}, procStatus {};
    ASSERT_EQ(::stat(device.host().c_str(), &rootStatus), 0);
    // A card is recognised by a device number that differs from the root's, so the test can prove
    // nothing where the two are equal.
    if (::stat("/proc", &procStatus) != 0 || procStatus.st_dev == rootStatus.st_dev) {
        GTEST_SKIP() << "no folder on another file system";
    }
    // The links are made out of name order, so the sorted result cannot come from the order of
    // creation.
    for (const char* name : {"Storage Card 2", "SD", "Storage Card"}) {
        std::filesystem::create_directory_symlink("/proc", device.host() / name);
    }
    EXPECT_EQ(listStorageCards(device.root(), 16),
              (std::vector<std::u16string>{u"SD", u"Storage Card", u"Storage Card 2"}));
    // The limit applies after sorting: Storage Card 2 was created first, yet it is the one left
    // out.
    EXPECT_EQ(listStorageCards(device.root(), 2), (std::vector<std::u16string>{u"SD", u"Storage Card"}));
}

}  // namespace
}  // namespace lumera::platform
