/*
 * Checks which startup steps runMainRoutine calls, in what order, and what it returns.
 * RecordedStartup implements the steps by appending their names to one list, and its two flags
 * choose the path through the routine. Each test sets the flags, runs the routine, then compares
 * both the return value and the complete list, so a step that is missing, added or moved fails the
 * test.
 */
#include "viewer/shell/mainRoutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumera::shell {
namespace {

// Steps that record their names; the two deciding steps answer as the test says.
class RecordedStartup final : public StartupSteps {
public:
    // Filled in call order, so a test needs a fresh object; a second run would append to the
    // first.
    std::vector<std::string> calls;
    bool anotherInstance = false;
    bool mainWindowCreated = true;

    void computeDataFolder() override { calls.push_back("computeDataFolder"); }
    void setLanguageToEnglish() override { calls.push_back("setLanguageToEnglish"); }
    void loadProductName() override { calls.push_back("loadProductName"); }
    void findInstallFolder() override { calls.push_back("findInstallFolder"); }
    void loadUiStrings() override { calls.push_back("loadUiStrings"); }
    bool findAnotherInstance() override
    {
        calls.push_back("findAnotherInstance");
        return anotherInstance;
    }
    bool createMainWindow(platform::qt::ShowCommand) override
    {
        calls.push_back("createMainWindow");
        return mainWindowCreated;
    }
    // Leaves no entry in calls, so a test sees it only through the returned 1407.
    int lastError() override { return 1407; }
    void applyStartLanguage() override { calls.push_back("applyStartLanguage"); }
    void subscribeFileChanges() override { calls.push_back("subscribeFileChanges"); }
    void ensureWorkerThread() override { calls.push_back("ensureWorkerThread"); }
    void ensureFeederThread() override { calls.push_back("ensureFeederThread"); }
    void registerContextMenuExtension() override { calls.push_back("registerContextMenuExtension"); }
    void startRequestTimer() override { calls.push_back("startRequestTimer"); }
    int runMessageLoop() override
    {
        calls.push_back("runMessageLoop");
        return 0;
    }
};

// The prefix common to all three paths. It ends at findAnotherInstance because that answer decides
// whether anything follows.
const std::vector<std::string> kUntilInstanceTest = {
    "computeDataFolder", "setLanguageToEnglish", "loadProductName",
    "findInstallFolder", "loadUiStrings", "findAnotherInstance"};

// Takes first by value, so the shared constant stays unchanged. For a full run, 6 prefix names and
// 8 more give 14 entries.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(MainRoutine, RunsItsStepsInOrder)
{
    RecordedStartup startup;
    EXPECT_EQ(runMainRoutine(startup, platform::qt::ShowCommand::Normal), 0);
    EXPECT_EQ(startup.calls,
              joined(kUntilInstanceTest,
                     {"createMainWindow", "applyStartLanguage", "subscribeFileChanges", "ensureWorkerThread",
                      "ensureFeederThread",
                      "registerContextMenuExtension", "startRequestTimer", "runMessageLoop"}));
}

TEST(MainRoutine, AnotherInstanceEndsWithMinusOneBeforeAnyWindow)
{
    RecordedStartup startup;
    startup.anotherInstance = true;
    EXPECT_EQ(runMainRoutine(startup, platform::qt::ShowCommand::Normal), -1);
    EXPECT_EQ(startup.calls, kUntilInstanceTest);
}

TEST(MainRoutine, MainWindowFailureEndsWithTheLastErrorAndStartsNothing)
{
    RecordedStartup startup;
    // The failed step is still recorded, so createMainWindow is the last name expected, and the
    // result comes from lastError.
    startup.mainWindowCreated = false;
    EXPECT_EQ(runMainRoutine(startup, platform::qt::ShowCommand::Normal), 1407);
    EXPECT_EQ(startup.calls, joined(kUntilInstanceTest, {"createMainWindow"}));
}

}  // namespace
}  // namespace lumera::shell
