#pragma once
// Loads the built lumeramenu.dll from the install folder of a fresh temporary device, as the
// shell does, and hands out its exports. Each test gets its own copy of the library, so the
// library-wide counts start from zero.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/Libraries.h"
#include "platform/fake/TemporaryDevice.h"

namespace lumera::shellext::testing {

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new class factory, or null.
    platform::com::IClassFactory* createFactory();
    // A new handler's IContextMenu face, created through a factory that is released again.
    platform::com::IContextMenu* createHandler();
    static platform::com::IObjectWithSite* siteFace(platform::com::IContextMenu* handler);

    bool requestFileExists() const;
    std::string requestFileBytes() const;

    platform::TemporaryDevice device_;
    std::unique_ptr<platform::Library> library_;
    platform::com::DllGetClassObjectFunction getClassObject_ = nullptr;
    platform::com::DllCanUnloadNowFunction canUnloadNow_ = nullptr;
    platform::com::DllRegisterServerFunction registerServer_ = nullptr;
    platform::com::DllMainFunction entryPoint_ = nullptr;
};

}  // namespace lumera::shellext::testing
