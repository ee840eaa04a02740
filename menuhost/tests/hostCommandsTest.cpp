// The host's commands on a device with lumeramenu installed and registered.
#include <algorithm>
#include <fstream>

#include "platform/Registry.h"
#include "platform/TextConversion.h"
#include "menuhost/hostCommandLine.h"
#include "menuhost/tests/hostFixture.h"

namespace lumera::menuhost::testing {
namespace {

// Pins the exact output of list, and that building a menu does not yet send anything.
TEST_F(HostTest, ListShowsLumerasItemForAFileOnTheDevice)
{
    registerExtension();
    const auto notes = document("notes.doc");
    const CommandResult result = run({"list", notes.string()});
    EXPECT_EQ(result.status, kExitSuccess);
    // The columns are the item's number, verb and text, parted by tabs; the text shows the device
    // path with backslashes, not the host path.
    EXPECT_EQ(result.out, "1\tLumera CM\tLumera - \\My Documents\\notes.doc\n");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(requestFileExists());
}

// One item can be named in three ways, and of several files just the first is sent.
TEST_F(HostTest, InvokeByNumberOrVerbSendsTheFirstFile)
{
    registerExtension();
    const auto first = document("first.doc");
    const auto second = document("Sub folder/second.doc");
    for (const char* item : {"1", "Lumera CM", "lumera cm"}) {
        // Without this, the request left by the round before would satisfy the byte check even if
        // this invoke wrote nothing.
        std::filesystem::remove(device_.root().requestFileHostPath());
        const CommandResult result = run({"invoke", item, first.string(), second.string()});
        EXPECT_EQ(result.status, kExitSuccess) << item << ": " << result.err;
        // The whole content is compared, so a trailing newline, a terminator or the second path
        // would fail here.
        EXPECT_EQ(requestFileBytes(), "\\My Documents\\first.doc") << item;
    }
}

TEST_F(HostTest, FileOutsideTheDeviceGetsOneLineAndStatusOne)
{
    registerExtension();
    // The file really exists, beside the device's folder, so its location is the sole reason for
    // the refusal.
    const std::filesystem::path outside = device_.host().parent_path() / "outside.doc";
    std::ofstream(outside) << "text";
    // The second command puts a good file first: one outside file among several refuses the whole
    // command, and nothing is listed for the good one.
    for (const auto& command : {std::vector<std::string>{"invoke", "1", outside.string()},
                                std::vector<std::string>{"list", document("in.doc").string(), outside.string()}}) {
        const CommandResult result = run(command);
        EXPECT_EQ(result.status, kExitFailure);
        EXPECT_EQ(result.err, "menuhost: only files on the device can be sent: " + outside.string() +
                                  " is not inside " + device_.host().string() + "\n");
        EXPECT_EQ(result.out, "");
    }
    // The file lies outside the temporary device's folder, so the test removes it itself.
    std::filesystem::remove(outside);
    EXPECT_FALSE(requestFileExists());
}

TEST_F(HostTest, InvokeSaysWhenTheRequestCouldNotBeWritten)
{
    registerExtension();
    // A folder standing at the request file's path makes opening that path for writing fail,
    // whatever rights the test runs with.
    std::filesystem::create_directory(device_.root().requestFileHostPath());
    const auto notes = document("notes.doc");
    const CommandResult result = run({"invoke", "Lumera CM", notes.string()});
    EXPECT_EQ(result.status, kExitFailure);
    // The number is STG_E_CANTSAVE, printed as unsigned hexadecimal although HRESULT is a signed
    // type.
    EXPECT_EQ(result.err, "menuhost: the item Lumera CM failed: 0x80030103 (what it had to write could not be "
                          "written)\n");
}

// Three failures that must be told apart by their messages, none of which may leave a request
// behind.
TEST_F(HostTest, MissingFileTooLongAPathAndMissingItemFail)
{
    registerExtension();
    const auto missing = device_.host() / "My Documents" / "missing.doc";
    CommandResult result = run({"invoke", "1", missing.string()});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, "menuhost: no such file: " + missing.string() + "\n");

    // One character more than a device path may hold.
    const auto tooLong = document(std::string(120, 'a') + "/" + std::string(125, 'b') + ".txt");
    // This file exists, unlike the one above, so its length alone is what fails. It is split into
    // a folder and a name because common host file systems limit one name to 255 bytes.
    result = run({"invoke", "1", tooLong.string()});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, "menuhost: the device path of " + tooLong.string() +
                              " is longer than the device's 259 characters\n");

    const auto notes = document("notes.doc");
    // Numbering starts at 1 and the menu has one item, so 2 and 0 miss on either side. The last
    // number exceeds 64 bits and must end in the same message, not wrap round to a valid item.
    for (const char* item : {"2", "0", "Open", "99999999999999999999"}) {
        result = run({"invoke", item, notes.string()});
        EXPECT_EQ(result.status, kExitFailure) << item;
        EXPECT_NE(result.err.find("has no item"), std::string::npos) << item << ": " << result.err;
    }
    EXPECT_FALSE(requestFileExists());
}

// The fixture installs the library without registering it, so this test just leaves out
// registerExtension.
TEST_F(HostTest, WithoutRegistrationTheMenuIsEmptyAndSaysWhy)
{
    const auto notes = document("notes.doc");
    CommandResult result = run({"list", notes.string()});
    // An empty menu is a success for list, with the hint kept to the error stream; invoke below
    // fails, since it has no item to run.
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("menuhost register lumeramenu.dll"), std::string::npos) << result.err;

    result = run({"invoke", "Lumera CM", notes.string()});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_FALSE(requestFileExists());
}

// One bad handler must not cost the user the others: the good item keeps its place and number.
TEST_F(HostTest, BrokenRegistrationsAreLeftOutWithAWarning)
{
    registerExtension();
    platform::Registry registry = platform::Registry::ofDevice(device_.root());
    // A handler entry by name whose class names a missing library, and one without a class.
    ASSERT_TRUE(registry.setStringValue(u"*\\Shellex\\ContextMenuHandlers\\Other", u"",
                                        u"{00000000-1111-2222-3333-444444444444}"));
    // With this key present the class can be looked up, so the failure comes at loading the
    // library and not earlier.
    ASSERT_TRUE(registry.setStringValue(u"CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32",
                                        u"", u"missing.dll"));
    ASSERT_TRUE(registry.createKey(u"*\\Shellex\\ContextMenuHandlers\\Nothing"));
    const CommandResult result = run({"list", document("notes.doc").string()});
    // Warnings go to the error stream and leave the status and the listing as they would be
    // without the bad entries.
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, "1\tLumera CM\tLumera - \\My Documents\\notes.doc\n");
    EXPECT_NE(result.err.find("cannot load missing.dll"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("without a class identifier"), std::string::npos) << result.err;
}

TEST_F(HostTest, RegisterRefusesWhatIsNoServer)
{
    CommandResult result = run({"register", "missing.dll"});
    EXPECT_EQ(result.status, kExitFailure);
    // The message repeats the argument as it was typed.
    EXPECT_EQ(result.err, "menuhost: cannot load missing.dll\n");
}

// The library by its path on this machine, as by its name; a library off the device is refused.
TEST_F(HostTest, RegisterTakesAPathOfTheLibraryOnTheDevice)
{
    // Registers by full host path, where registerExtension passes the bare file name.
    const std::string path = (installFolder_ / "lumeramenu.dll").string();
    CommandResult result = run({"register", path});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    // Listing afterwards shows that what was registered from a host path can be found and loaded
    // again.
    EXPECT_EQ(run({"list", document("notes.doc").string()}).out,
              "1\tLumera CM\tLumera - \\My Documents\\notes.doc\n");

    // This is the file that SetUp copied onto the device, so the same library is refused purely
    // for where it lies.
    result = run({"register", LUMERAMENU_LIBRARY});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, std::string("menuhost: only a library on the device can be registered: ") +
                              LUMERAMENU_LIBRARY + " is not inside " + device_.host().string() + "\n");
}

// Paths of 259 characters, the longest a device path may be: in Latin letters, and in Cyrillic
// ones (497 bytes in the request file's UTF-8).
TEST_F(HostTest, LongestPathIsCutInTheMenuAndSentWhole)
{
    registerExtension();
    // Each letter takes two bytes in UTF-8, so a folder name is 120 bytes on the host.
    const std::u16string cyrillicFolder(60, u'\u0436');
    for (const std::u16string& tail :
         {std::u16string(120, u'a') + u"\\" + std::u16string(120, u'b') + u".txt",
          cyrillicFolder + u"\\" + cyrillicFolder + u"\\" + cyrillicFolder + u"\\" +
              std::u16string(58, u'\u0434') + u".txt"}) {
        const std::u16string devicePath = u"\\My Documents\\" + tail;
        // "\My Documents\" gives 14 characters and each tail 245, for example 120 + 1 + 120 + 4,
        // which makes 259.
        ASSERT_EQ(devicePath.size(), 259u);
        std::string hostTail = platform::wideToUtf8(tail);
        // The host separates folders with slashes; a backslash left in would become part of a file
        // name.
        std::replace(hostTail.begin(), hostTail.end(), '\\', '/');
        const auto file = document(hostTail);
        SCOPED_TRACE(hostTail);

        const CommandResult list = run({"list", file.string()});
        // The prefix takes 9 characters, so 250 of the path's 259 remain. The cut is made in
        // UTF-16 before conversion; cutting the UTF-8 at 259 would shorten the Cyrillic text far
        // more.
        EXPECT_EQ(list.out, "1\tLumera CM\t" + platform::wideToUtf8((u"Lumera - " + devicePath).substr(0, 259)) + "\n");
        EXPECT_EQ(run({"invoke", "1", file.string()}).status, kExitSuccess);
        // The request holds the full path, so it cannot have been taken from the shortened menu
        // text.
        EXPECT_EQ(requestFileBytes(), platform::wideToUtf8(devicePath));
    }
}

// One refused command line. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

// GoogleTest finds this through the namespace of UsageCase; without it, failures would show the
// struct's raw bytes.
void PrintTo(const UsageCase& row, std::ostream* out)
{
    *out << row.name;
}

// Not derived from HostTest, because parsing needs no device and these cases can skip building
// one.
class HostUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(HostUsage, WrongCommandLinesAreRefused)
{
    EXPECT_FALSE(parseCommand(GetParam().arguments).has_value());
}

// The cases cover too few arguments, too many, and an unknown command; the lambda names each test
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostUsage,
    ::testing::Values(UsageCase{"Nothing", {}}, UsageCase{"UnknownCommand", {"send", "a.doc"}},
                      UsageCase{"ListWithoutFiles", {"list"}}, UsageCase{"InvokeWithoutFiles", {"invoke", "1"}},
                      UsageCase{"RegisterWithoutLibrary", {"register"}},
                      UsageCase{"RegisterTwoLibraries", {"register", "a.dll", "b.dll"}},
                      UsageCase{"HelpWithMore", {"--help", "list"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The installed program finds its device from its own folder and takes paths relative to the
// folder it runs in.
TEST_F(HostTest, InstalledProgramWorksOnItsDevice)
{
    const auto notes = document("notes.doc");
    // The working folder is "My Documents", which does not hold the library, so the bare name has
    // to be resolved elsewhere. The document's bare name below is resolved against that folder.
    CommandResult result = runInstalled({"register", "lumeramenu.dll"}, notes.parent_path());
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    result = runInstalled({"invoke", "Lumera CM", "notes.doc"}, notes.parent_path());
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(requestFileBytes(), "\\My Documents\\notes.doc");

    // The run helper bypasses main, so it takes the real program to check that help goes to
    // standard output and a wrong command line to standard error with its own status.
    result = runInstalled({"--help"}, device_.host());
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, usageText());
    result = runInstalled({"list"}, device_.host());
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, usageText());
}

}  // namespace
}  // namespace lumera::menuhost::testing
