// Host names of every kind through the device root's one mapping, and through the services
// that use it: files, change notifications and a child's arguments.
#include <gtest/gtest.h>

#include "ChangeNotifications.h"
#include "DeviceRoot.h"
#include "Files.h"
#include "Processes.h"
#include "TempDevice.h"
#include "TextConversion.h"
#include "changeRecorder.h"
#include "processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::Change;
using testing::ChangeRecorder;
using testing::TempDevice;
using testing::id;

struct HostNameCase {
    const char* name;
    std::string hostName;
    std::u16string deviceName;
};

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

void PrintTo(const HostNameCase& row, std::ostream* out)
{
    *out << row.name;
}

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
    ASSERT_EQ(device_.root().devicePath(host_), devicePath_);
    const std::u16string widened = ansiPathToWide(wideToAnsi(devicePath_));
    EXPECT_EQ(widened, devicePath_);
    EXPECT_EQ(device_.root().hostPath(widened), host_);
}

TEST_P(HostNameMapping, FileIsFoundAndOpened)
{
    device_.writeFile(host_.lexically_relative(device_.host()), "text");
    auto files = createHostFiles(device_.root());
    ASSERT_TRUE(files->exists(devicePath_));
    EXPECT_NE(files->openFile(devicePath_, FileAccess::read, FileSharing::read, FileDisposition::openExisting),
              nullptr);
    EXPECT_NE(files->openTextFile(wideToAnsi(devicePath_), TextFileMode::read), nullptr);
}

TEST_P(HostNameMapping, FileInANewFolderIsReportedByItsDevicePath)
{
    ChangeRecorder recorder;
    auto watcher = createHostChangeNotifications(device_.root());
    ASSERT_TRUE(watcher->subscribe(kAllFileChangeEvents, recorder.sink()));
    ASSERT_TRUE(testing::awaitWatching(recorder, device_, "My Documents", u"\\My Documents"));
    device_.writeFile(std::filesystem::path("My Documents") / "New" / GetParam().hostName, "text");
    EXPECT_TRUE(recorder.awaits({id(FileChangeEvent::create), u"\\My Documents\\New\\" + GetParam().deviceName, u""}));
}

TEST_P(HostNameMapping, ReachesAChildAsOneUnchangedArgument)
{
    device_.installHelper();
    device_.writeFile(host_.lexically_relative(device_.host()), "text");
    auto launcher = createHostProcessLauncher(device_.root());
    auto child = launcher->startProcess(testing::kHelperDevicePath, u"echo-args \"\\out.txt\" \"" + devicePath_ + u"\"");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(testing::waitForExit(*child), 0u);
    EXPECT_EQ(device_.readFile("out.txt"), host_.native() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, HostNameMapping, ::testing::ValuesIn(kHostNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A host name that holds one of the escape characters itself keeps it as the escapes of its
// bytes, so that it is not taken for the file with the reserved character. Only the ANSI form
// cannot tell the two apart (its bytes are well-formed UTF-8).
TEST(HostNameMapping, LiteralEscapeCharacterStaysApartFromTheReservedOne)
{
    const TempDevice device;
    device.writeFile("My Documents/\xEF\x80\xA2.txt", "private use");
    device.writeFile("My Documents/\".txt", "quote");
    EXPECT_EQ(deviceNameOf("\xEF\x80\xA2.txt"), u"\xDCEF\xDC80\xDCA2.txt");
    EXPECT_EQ(hostNameOf(u"\xDCEF\xDC80\xDCA2.txt"), "\xEF\x80\xA2.txt");
    auto files = createHostFiles(device.root());
    EXPECT_EQ(files->attributes(u"\\My Documents\\\xDCEF\xDC80\xDCA2.txt")->size, 11u);
    EXPECT_EQ(files->attributes(u"\\My Documents\\\uF022.txt")->size, 5u);
}

TEST(HostNameMapping, DeviceTextWithoutHostFormIsRefused)
{
    EXPECT_EQ(hostNameOf(std::u16string(u"a\0b", 3)), std::nullopt);
    EXPECT_EQ(hostNameOf(std::u16string(1, char16_t(0xD83D))), std::nullopt);
    EXPECT_EQ(hostNameOf(std::u16string(1, char16_t(0xDC41))), std::nullopt);
    // A private-use character that is no escape is an ordinary character.
    EXPECT_EQ(hostNameOf(u"\uF041"), "\xEF\x81\x81");
    EXPECT_EQ(deviceNameOf("\xEF\x81\x81"), u"\uF041");
}

TEST(HostNameMapping, ADevicePathReadsWithTheHostNamesCharacters)
{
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
