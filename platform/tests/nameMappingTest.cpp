// Host names of every kind through the device root's one mapping, and through the services
// that use it: files, change notifications and a child's arguments.
#include <gtest/gtest.h>

#include <set>

#include "platform/ChangeNotifications.h"
#include "platform/DeviceRoot.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/tests/TempDevice.h"
#include "platform/TextConversion.h"
#include "platform/tests/changeRecorder.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::Change;
using testing::ChangeRecorder;
using testing::TempDevice;
using testing::id;

// One file name in both forms: the host's raw bytes and the UTF-16 device name expected for them.
// The name field becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct HostNameCase {
    const char* name;
    std::string hostName;
    std::u16string deviceName;
};

// Two rules show in the rows. A byte that is not valid UTF-8 becomes 0xDC00 plus the byte, so E9
// gives DCE9; a reserved character becomes U+F000 plus its code, so the quote 0x22 gives U+F022
// and the line break 0x0A gives U+F00A. The literal before "ber" is split because a hex escape
// would otherwise swallow the letters "be" as further digits.
const HostNameCase kHostNames[] = {
    {"ascii", "report.doc", u"report.doc"},
    {"windows1252Letters", "Caf\xC3\xA9 \xC3\x9C" "ber.doc", u"Caf\u00E9 \u00DCber.doc"},
    {"cyrillic", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.doc", u"\u041E\u0442\u0447\u0451\u0442.doc"},
    {"cjk", "\xE5\xA0\xB1\xE5\x91\x8A.doc", u"\u5831\u544A.doc"},
    {"outsideBasicPlane", "\xF0\x9F\x98\x80 notes.txt", u"\U0001F600 notes.txt"},
    {"loneWindows1252ByteInUtf8", "caf\xE9 \xD0\x96.txt", u"caf\xDCE9 \u0416.txt"},
    {"invalidBytes", "\xFF\xFE.bin", u"\xDCFF\xDCFE.bin"},
    {"quotes", "a\" \"b.doc", u"a\uF022 \uF022b.doc"},
    {"backslashes", "..\\lmreq.dat", u"..\uF05Clmreq.dat"},
    {"wildcardsAndColon", "*?<>|:.txt", u"\uF02A\uF03F\uF03C\uF03E\uF07C\uF03A.txt"},
    {"newline", "line\nbreak.txt", u"line\uF00Abreak.txt"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages in
// place of the raw bytes.
void PrintTo(const HostNameCase& row, std::ostream* out)
{
    *out << row.name;
}

// host_ and devicePath_ name the same file in the two forms. device_ has to be declared first,
// because members are initialised in order of declaration and host_ is built from it.
class HostNameMapping : public ::testing::TestWithParam<HostNameCase> {
protected:
    TempDevice device_;
    std::filesystem::path host_ = device_.host() / "My Documents" / GetParam().hostName;
    std::u16string devicePath_ = u"\\My Documents\\" + GetParam().deviceName;
};

TEST_P(HostNameMapping, RoundTripsThroughTheAnsiCodePage)
{
    EXPECT_EQ(deviceNameOf(GetParam().hostName), GetParam().deviceName);
    EXPECT_EQ(hostNameOf(GetParam().deviceName), GetParam().hostName);
    // This test never creates the file, so the mapping has to work from the name alone.
    ASSERT_EQ(device_.root().devicePath(host_), devicePath_);
    // The ANSI form must lose nothing, even for names with characters that a single-byte code page
    // lacks, such as the Cyrillic and CJK rows.
    const std::u16string widened = ansiPathToWide(wideToAnsi(devicePath_));
    EXPECT_EQ(widened, devicePath_);
    EXPECT_EQ(device_.root().hostPath(widened), host_);
}

TEST_P(HostNameMapping, FileIsFoundAndOpened)
{
    // writeFile takes a path relative to the device's host folder, so the absolute host_ is made
    // relative first.
    device_.writeFile(host_.lexically_relative(device_.host()), "text");
    auto files = createHostFiles(device_.root());
    ASSERT_TRUE(files->exists(devicePath_));
    EXPECT_NE(files->openFile(devicePath_, FileAccess::read, FileSharing::read, FileDisposition::openExisting),
              nullptr);
    // openTextFile takes the ANSI form of the path where openFile takes the wide one; both have to
    // reach the same file.
    EXPECT_NE(files->openTextFile(wideToAnsi(devicePath_), TextFileMode::read), nullptr);
}

TEST_P(HostNameMapping, FileInANewFolderIsReportedByItsDevicePath)
{
    ChangeRecorder recorder;
    auto watcher = createHostChangeNotifications(device_.root());
    ASSERT_TRUE(watcher->subscribe(kAllFileChangeEvents, recorder.sink()));
    // Writing has to wait until the watcher is known to be running, or the change could happen
    // before anyone looks.
    ASSERT_TRUE(testing::awaitWatching(recorder, device_, "My Documents", u"\\My Documents"));
    // The folder "New" and the file in it appear almost together, so the file has to be reported
    // even if it is there before the new folder is being watched.
    device_.writeFile(std::filesystem::path("My Documents") / "New" / GetParam().hostName, "text");
    EXPECT_TRUE(recorder.awaits({id(FileChangeEvent::create), u"\\My Documents\\New\\" + GetParam().deviceName, u""}));
}

TEST_P(HostNameMapping, ReachesAChildAsOneUnchangedArgument)
{
    device_.installHelper();
    device_.writeFile(host_.lexically_relative(device_.host()), "text");
    auto launcher = createHostProcessLauncher(device_.root());
    auto child = launcher->startProcess(testing::kHelperDevicePath, u"echo-args \"\\out.txt\" \"" + devicePath_ + u"\"");
    // The command line carries device paths, and the child receives host paths. A quote within the
    // name is U+F022 at this point, so it cannot end the quoted argument early: the name a" "b.doc
    // still arrives as one argument.
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(testing::waitForExit(*child), 0u);
    EXPECT_EQ(device_.readFile("out.txt"), host_.native() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, HostNameMapping, ::testing::ValuesIn(kHostNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A host name that holds one of the escapes' characters itself (U+F022 beside a real quote)
// keeps it behind U+F000: the two files differ in the device path and in its ANSI form (which
// names their cache files).
TEST(HostNameMapping, LiteralEscapeCharacterStaysApartFromTheReservedOne)
{
    const TempDevice device;
    device.writeFile("My Documents/\xEF\x80\xA2.txt", "private use");
    device.writeFile("My Documents/\".txt", "quote");
    EXPECT_EQ(deviceNameOf("\xEF\x80\xA2.txt"), u"\uF000\uF022.txt");
    EXPECT_EQ(hostNameOf(u"\uF000\uF022.txt"), "\xEF\x80\xA2.txt");
    EXPECT_NE(wideToAnsi(deviceNameOf("\xEF\x80\xA2.txt")), wideToAnsi(deviceNameOf("\".txt")));
    auto files = createHostFiles(device.root());
    // The sizes tell the files apart: "private use" has 11 bytes and "quote" has 5.
    EXPECT_EQ(files->attributes(u"\\My Documents\\\uF000\uF022.txt")->size, 11u);
    EXPECT_EQ(files->attributes(u"\\My Documents\\\uF022.txt")->size, 5u);
}

// Every host name, with each character of the escapes' block and each reserved one among
// others: the device name maps back, and so does its ANSI form.
TEST(HostNameMapping, EveryCharacterOfTheEscapesBlockMapsOneToOne)
{
    // Both loops share this set, so a failed insert also reveals a literal character of the block
    // whose ANSI form equals that of a reserved character's escape.
    std::set<std::string> ansiForms;
    for (char32_t code = 0xF000; code <= 0xF0FF; ++code) {
        // Builds the three UTF-8 bytes by hand. For U+F022 the middle byte is 0x80 | 0 and the
        // last 0x80 | 0x22, giving EF 80 A2; the first byte is EF throughout the block.
        const std::string host = {'a', char(0xEF), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F)), 'b'};
        const std::u16string device = deviceNameOf(host);
        EXPECT_EQ(hostNameOf(device), host);
        EXPECT_EQ(ansiPathToWide(wideToAnsi(device)), device);
        EXPECT_TRUE(ansiForms.insert(wideToAnsi(device)).second);
    }
    // The slash is absent because a host file name cannot contain it.
    for (char reserved : std::string("\\\"*?<>|:\n\x01")) {
        const std::string host = std::string("a") + reserved + "b";
        EXPECT_EQ(hostNameOf(deviceNameOf(host)), host);
        EXPECT_TRUE(ansiForms.insert(wideToAnsi(deviceNameOf(host))).second) << int(reserved);
    }
}

TEST(HostNameMapping, DeviceTextWithoutHostFormIsRefused)
{
    // The length is passed explicitly, since the string would otherwise end at the null character
    // under test.
    EXPECT_EQ(hostNameOf(std::u16string(u"a\0b", 3)), std::nullopt);
    // A lone high surrogate stands for nothing. DC41 below would stand for the byte 0x41, but that
    // is a plain "A" and valid UTF-8; accepting it would give one host name two device names.
    EXPECT_EQ(hostNameOf(std::u16string(1, char16_t(0xD83D))), std::nullopt);
    EXPECT_EQ(hostNameOf(std::u16string(1, char16_t(0xDC41))), std::nullopt);
    // From the escapes' block: only an escape, or a character behind U+F000.
    EXPECT_EQ(hostNameOf(u"\uF041"), std::nullopt);
    // U+F000 needs a character of the block behind it, so neither the end of the text nor an
    // ordinary letter will do.
    EXPECT_EQ(hostNameOf(u"a\uF000"), std::nullopt);
    EXPECT_EQ(hostNameOf(u"\uF000a"), std::nullopt);
}

TEST(HostNameMapping, ADevicePathReadsWithTheHostNamesCharacters)
{
    // The readable form is for display and cannot be mapped back, because control characters and
    // invalid bytes all turn into U+FFFD. U+10080 is the pair D800 DC80, whose second half must
    // not be mistaken for an escaped byte 0x80.
    const struct {
        const char16_t* devicePath;
        const char16_t* readable;
    } cases[] = {
        {u"\\My Documents\\\uF022quoted\uF022 \uF03Fwhy\uF03F.doc", u"\\My Documents\\\"quoted\" ?why?.doc"},
        {u"\\a\uF07Cb\uF03Ac\uF02A", u"\\a|b:c*"},
        {u"\\tab\uF009.txt", u"\\tab\uFFFD.txt"},                 // a control character
        {u"\\caf\xDCE9.txt", u"\\caf\uFFFD.txt"},                  // a byte that is not UTF-8
        {u"\\\U00010080.txt", u"\\\U00010080.txt"},                // a pair ending in DC80 is a character
        {u"\\\uF041 and \u00E9t\u00E9", u"\\\uF041 and \u00E9t\u00E9"},  // no escapes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readableDevicePath(c.devicePath), c.readable);
    }
}

}  // namespace
}  // namespace lumera::platform
