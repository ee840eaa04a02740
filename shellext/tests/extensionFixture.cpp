/*
 * Installs and loads the extension for a test and checks at the end that none of its objects is
 * left. SetUp looks up the exports that the create functions call, so those work only once it has
 * succeeded. A test must give back its references before TearDown runs.
 */
#include "shellext/tests/extensionFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shellext/handlerIdentity.h"
#include "platform/platformConstants.h"

namespace lumera::shellext::testing {

namespace fs = std::filesystem;
using namespace platform::com;

void ExtensionTest::SetUp()
{
    ::setenv(platform::kDeviceRootVariable, device_.host().c_str(), 1);
    const fs::path installFolder = device_.host() / "Program Files" / "Lumera";
    fs::create_directories(installFolder);
    fs::copy_file(LUMERAMENU_LIBRARY, installFolder / "lumeramenu.dll");
    // Comes after the copy, because this loads the installed file and not the one in the build
    // folder.
    library_ = platform::loadLibrary(device_.root(), u"\\Program Files\\Lumera\\lumeramenu.dll");
    ASSERT_NE(library_, nullptr);
    getClassObject_ = reinterpret_cast<DllGetClassObjectFunction>(
        library_->exportedAddress("DllGetClassObject"));
    canUnloadNow_ =
        reinterpret_cast<DllCanUnloadNowFunction>(library_->exportedAddress("DllCanUnloadNow"));
    registerServer_ = reinterpret_cast<DllRegisterServerFunction>(
        library_->exportedAddress("DllRegisterServer"));
    entryPoint_ = reinterpret_cast<DllMainFunction>(library_->exportedAddress("DllMain"));
    // A failed ASSERT leaves only this function; a derived SetUp must check HasFatalFailure before
    // it goes on.
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
    ASSERT_NE(registerServer_, nullptr);
    ASSERT_NE(entryPoint_, nullptr);
}

void ExtensionTest::TearDown()
{
    // Null when SetUp stopped before the lookup; there is nothing to ask then.
    if (canUnloadNow_ != nullptr) {
        EXPECT_EQ(canUnloadNow_(), S_OK) << "an object of the library is still alive";
    }
    // Unloading makes the exported addresses invalid, so the check above has to come first.
    library_.reset();
    ::unsetenv(platform::kDeviceRootVariable);
}

IClassFactory* ExtensionTest::createFactory()
{
    void* factory = nullptr;
    EXPECT_EQ(getClassObject_(kHandlerClassId, IID_IClassFactory, &factory), S_OK);
    return static_cast<IClassFactory*>(factory);
}

IContextMenu* ExtensionTest::createHandler()
{
    IClassFactory* factory = createFactory();
    if (factory == nullptr) {
        return nullptr;
    }
    void* handler = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, &handler), S_OK);
    // The handler lives on without its factory; a factory reference kept here would fail the check
    // in TearDown.
    factory->Release();
    return static_cast<IContextMenu*>(handler);
}

// Returns a borrowed pointer: the caller must not release it, nor use it after the handler's last
// Release.
IObjectWithSite* ExtensionTest::siteFace(IContextMenu* handler)
{
    void* face = nullptr;
    EXPECT_EQ(handler->QueryInterface(IID_IObjectWithSite, &face), S_OK);
    auto* withSite = static_cast<IObjectWithSite*>(face);
    withSite->Release();  // the handler holds it alive
    return withSite;
}

bool ExtensionTest::requestFileExists() const
{
    return fs::exists(device_.root().requestFileHostPath());
}

std::string ExtensionTest::requestFileBytes() const
{
    std::ifstream in(device_.root().requestFileHostPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lumera::shellext::testing
