// DllRegisterServer: the four values, on the device's registry and on a registry that fails at
// any step.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "shellext/tests/extensionFixture.h"
#include "shellext/registration.h"

namespace lumera::shellext::testing {
namespace {

using namespace platform::com;
using platform::RegistryKey;

constexpr char16_t kClassKey[] = u"CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";
constexpr char16_t kServerKey[] = u"CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\InprocServer32";
constexpr char16_t kHandlerKey[] = u"*\\Shellex\\ContextMenuHandlers\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}";

// Records every call; the call with number failAt (counting from 0) fails.
class FailingKeys final : public platform::RegistryKeys {
public:
    // A failAt of -1 never matches, because the count starts at 0 and only rises; such an object
    // records without failing.
    explicit FailingKeys(int failAt) : failAt_(failAt) {}

    bool createKey(RegistryKey parent, std::u16string_view subKey, RegistryKey& key) override
    {
        // fails() stands first so that the call is counted even when the parent is refused. A
        // parent other than the root must still be open, which catches a key used after it was
        // closed.
        if (fails() || (parent != platform::kClassesRoot && !open_.contains(parent))) {
            return false;
        }
        // Numbers are not reused, so a key that was closed can't be mistaken for one created
        // later.
        key = next_++;
        open_.insert(key);
        // The sub key's text is kept as passed, with no clean-up of backslashes; a key below
        // another gets its parent's path, a backslash and its own name.
        paths_[key] = (parent == platform::kClassesRoot ? u"" : paths_[parent] + u"\\") +
                      std::u16string(subKey);
        return true;
    }
    bool setStringValue(RegistryKey key, std::u16string_view name, std::u16string_view data) override
    {
        if (fails() || !open_.contains(key)) {
            return false;
        }
        // Reached only when the call succeeds, so values lists what was really written, in order,
        // as path|name=data.
        values.push_back(paths_[key] + u"|" + std::u16string(name) + u"=" + std::u16string(data));
        return true;
    }
    bool closeKey(RegistryKey key) override
    {
        // erase gives 0 for a key that is not open, and |= keeps that finding through later calls.
        // Closing does not go through fails(), so failAt numbers count only creations and writes.
        closedTwice |= open_.erase(key) == 0;
        return true;
    }

    std::size_t openKeys() const { return open_.size(); }
    std::vector<std::u16string> values;
    bool closedTwice = false;

private:
    bool fails() { return calls_++ == failAt_; }

    int failAt_;
    int calls_ = 0;
    RegistryKey next_ = 1;
    std::set<RegistryKey> open_;
    std::map<RegistryKey, std::u16string> paths_;
};

// In the form and order that setStringValue records; an empty name, the key's default value,
// leaves nothing between | and =. The failure cases take the beginning of this list, so its order
// matters to them too.
const std::vector<std::u16string> kAllValues = {
    u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}|=LumeraCM Plugin",
    u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\InprocServer32|=lumeramenu.dll",
    u"\\CLSID\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}\\InprocServer32|ThreadingModel=Free",
    u"*\\Shellex\\ContextMenuHandlers\\{5A3C19E4-7D20-4B8F-9E61-2C47D0B8A915}|=Lumera CM",
};

TEST(Registration, WritesTheFourValuesAndClosesEveryKey)
{
    FailingKeys keys(-1);
    EXPECT_EQ(registerServer(keys), S_OK);
    EXPECT_EQ(keys.values, kAllValues);
    // No open key means none was forgotten; closedTwice covers the opposite mistake.
    EXPECT_EQ(keys.openKeys(), 0u);
    EXPECT_FALSE(keys.closedTwice);
}

// Calls in order: create class key, set, create server key, set, set, create handler key, set.
struct FailureCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int failingCall;
    // How many entries of kAllValues, from the first, are expected. With failing call 4, the
    // writes at calls 1 and 3 succeeded, so it is 2.
    std::size_t valuesWritten;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const FailureCase& row, std::ostream* out)
{
    *out << row.name;
}

class RegistrationFailure : public ::testing::TestWithParam<FailureCase> {};

// Only the one call fails and later ones can succeed again, so a registration that carried on
// after the failure would show extra entries in values.
TEST_P(RegistrationFailure, FailsAtTheStepWithEveryKeyClosedAndNothingLaterWritten)
{
    FailingKeys keys(GetParam().failingCall);
    EXPECT_EQ(registerServer(keys), E_FAIL);
    EXPECT_EQ(keys.values, std::vector<std::u16string>(kAllValues.begin(),
                                                       kAllValues.begin() + GetParam().valuesWritten));
    EXPECT_EQ(keys.openKeys(), 0u);
    EXPECT_FALSE(keys.closedTwice);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, RegistrationFailure,
    ::testing::Values(FailureCase{"CreatingTheClassKey", 0, 0}, FailureCase{"SettingItsName", 1, 0},
                      FailureCase{"CreatingTheServerKey", 2, 1}, FailureCase{"SettingTheLibrary", 3, 1},
                      FailureCase{"SettingTheThreadingModel", 4, 2},
                      FailureCase{"CreatingTheHandlerKey", 5, 3},
                      FailureCase{"SettingTheHandlerName", 6, 3}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ExtensionTest, RegisteringTwiceLeavesTheSameFourValues)
{
    // Opened on the same device folder as the fixture's, to read back what the export stored
    // instead of trusting its result.
    const platform::Registry registry = platform::Registry::ofDevice(device_.root());
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(registerServer_(), S_OK);
        EXPECT_EQ(registry.readStringValue(kClassKey, u""), u"LumeraCM Plugin");
        EXPECT_EQ(registry.readStringValue(kServerKey, u""), u"lumeramenu.dll");
        EXPECT_EQ(registry.readStringValue(kServerKey, u"ThreadingModel"), u"Free");
        EXPECT_EQ(registry.readStringValue(kHandlerKey, u""), u"Lumera CM");
        // The lists of names must match exactly, so a second registration that added a value
        // instead of overwriting would fail here. The empty name is the default value.
        EXPECT_EQ(registry.valueNames(kClassKey), std::vector<std::u16string>{u""});
        EXPECT_EQ(registry.valueNames(kServerKey), (std::vector<std::u16string>{u"", u"ThreadingModel"}));
        EXPECT_EQ(registry.valueNames(kHandlerKey), std::vector<std::u16string>{u""});
        // Adding 6 skips the five letters of CLSID and the backslash, leaving the bare class id.
        EXPECT_EQ(registry.subkeyNames(u"CLSID"), std::vector<std::u16string>{kClassKey + 6});
    }
}

// Here the error comes from the device's own registry storage, not from FailingKeys, and has to
// reach the caller through the export.
TEST_F(ExtensionTest, RegistryThatCannotBeWrittenFailsTheRegistration)
{
    const platform::Registry registry = platform::Registry::ofDevice(device_.root());
    std::filesystem::create_directories(registry.file());  // a folder where the file belongs
    EXPECT_EQ(registerServer_(), E_FAIL);
}

}  // namespace
}  // namespace lumera::shellext::testing
