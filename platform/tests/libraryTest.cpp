/*
 * Checks where loadLibrary looks for a library and what it tells the library's entry point. The
 * tests use one built library, testlibrary.dll, either beside the test program or copied under
 * another name into the temporary device's install folder. A successful load is confirmed through
 * its export lumeraTestExport, a failed one by a null result.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Libraries.h"
#include "platform/tests/TempDevice.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;
using ExportFunction = int (*)();

// The build puts "testlibrary.dll" beside this test program.
TEST(Libraries, NameWithoutFolderIsFoundBesideTheProgram)
{
    const TempDevice device;
    auto library = loadLibrary(device.root(), u"testlibrary.dll");
    ASSERT_NE(library, nullptr);
    auto function = reinterpret_cast<ExportFunction>(library->exportedAddress("lumeraTestExport"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 4711);
    EXPECT_EQ(library->exportedAddress("DllRegisterServer"), nullptr);
}

TEST(Libraries, MissingLibraryGivesNothing)
{
    const TempDevice device;
    EXPECT_EQ(loadLibrary(device.root(), u"lumeramenu-missing.dll"), nullptr);
    // A device path to a file that does not exist and an empty name end the same way as an unknown
    // bare name: null, with no exception.
    EXPECT_EQ(loadLibrary(device.root(), u"\\Program Files\\Lumera\\lumeramenu.dll"), nullptr);
    EXPECT_EQ(loadLibrary(device.root(), u""), nullptr);
}

TEST(Libraries, DevicePathNamesTheLibraryInsideTheRoot)
{
    const TempDevice device;
    // The copy gets a name of its own, so that loading it by path cannot be satisfied by the
    // testlibrary.dll beside the program.
    std::filesystem::copy_file(runningProgramHostPath().parent_path() / "testlibrary.dll",
                               device.host() / "Program Files" / "Lumera" / "other.dll");
    auto library = loadLibrary(device.root(), u"\\Program Files\\Lumera\\other.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->exportedAddress("lumeraTestExport"), nullptr);
    // Without a folder, the program's folder is searched, not the device's install folder.
    EXPECT_EQ(loadLibrary(device.root(), u"other.dll"), nullptr);
}

TEST(Libraries, ExplicitProgramFolderIsSearchedFirst)
{
    const TempDevice device;
    std::filesystem::copy_file(runningProgramHostPath().parent_path() / "testlibrary.dll",
                               device.host() / "Program Files" / "Lumera" / "lumeramenu.dll");
    // The folder is given as a host path, while the library name is device text.
    auto library = loadLibrary(device.root(), u"lumeramenu.dll", device.host() / "Program Files" / "Lumera");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->exportedAddress("lumeraTestExport"), nullptr);
}

// The device's loader calls the entry point with process attach (1) and detach (0).
TEST(Libraries, EntryPointIsToldOfLoadingAndUnloadingAndCanRefuse)
{
    const TempDevice device;
    ::unsetenv("LUMERA_TEST_LIBRARY_CALLS");
    auto library = loadLibrary(device.root(), u"testlibrary.dll");
    ASSERT_NE(library, nullptr);
    // Each call of the entry point adds its digit to the variable: attach leaves "1", and the
    // detach that follows makes it "10". It is cleared first because loads in earlier tests of
    // this process add digits too.
    EXPECT_STREQ(std::getenv("LUMERA_TEST_LIBRARY_CALLS"), "1");
    library.reset();
    EXPECT_STREQ(std::getenv("LUMERA_TEST_LIBRARY_CALLS"), "10");

    ::setenv("LUMERA_TEST_LIBRARY_REFUSE", "1", 1);
    // With the variable set, the entry point refuses the attach and the load has to give null. It
    // is unset afterwards so that later loads in this process succeed.
    EXPECT_EQ(loadLibrary(device.root(), u"testlibrary.dll"), nullptr);
    ::unsetenv("LUMERA_TEST_LIBRARY_REFUSE");
}

}  // namespace
}  // namespace lumera::platform
