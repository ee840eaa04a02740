#include "mainRoutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumera::shell {
namespace {

// Steps that record their names; the two deciding steps answer as the test says.
struct RecordedStartup {
    std::vector<std::string> calls;
    bool anotherInstance = false;
    bool mainWindowCreated = true;

    StartupSteps steps()
    {
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        StartupSteps s;
        s.createListLock = record("createListLock");
        s.computeDataFolder = record("computeDataFolder");
        s.setLanguageToEnglish = record("setLanguageToEnglish");
        s.loadProductName = record("loadProductName");
        s.findInstallFolder = record("findInstallFolder");
        s.loadUiStrings = record("loadUiStrings");
        s.findAnotherInstance = [this] {
            calls.push_back("findAnotherInstance");
            return anotherInstance;
        };
        s.createListBoxLock = record("createListBoxLock");
        s.createMainWindow = [this](ui::ShowCommand) {
            calls.push_back("createMainWindow");
            return mainWindowCreated;
        };
        s.lastError = [] { return 1407; };
        s.applyStartLanguage = record("applyStartLanguage");
        s.subscribeFileChanges = record("subscribeFileChanges");
        s.createQueueLock = record("createQueueLock");
        s.ensureWorkerThread = record("ensureWorkerThread");
        s.ensureFeederThread = record("ensureFeederThread");
        s.registerContextMenuExtension = record("registerContextMenuExtension");
        s.startRequestTimer = record("startRequestTimer");
        s.runMessageLoop = [this] {
            calls.push_back("runMessageLoop");
            return 0;
        };
        return s;
    }
};

const std::vector<std::string> kUntilInstanceTest = {
    "createListLock", "computeDataFolder", "setLanguageToEnglish", "loadProductName",
    "findInstallFolder", "loadUiStrings", "findAnotherInstance"};

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(MainRoutine, RunsItsStepsInOrder)
{
    RecordedStartup startup;
    EXPECT_EQ(runMainRoutine(startup.steps(), ui::ShowCommand::Normal), 0);
    EXPECT_EQ(startup.calls,
              joined(kUntilInstanceTest,
                     {"createListBoxLock", "createMainWindow", "applyStartLanguage", "subscribeFileChanges",
                      "createQueueLock", "ensureWorkerThread", "ensureFeederThread",
                      "registerContextMenuExtension", "startRequestTimer", "runMessageLoop"}));
}

TEST(MainRoutine, AnotherInstanceEndsWithMinusOneBeforeAnyWindow)
{
    RecordedStartup startup;
    startup.anotherInstance = true;
    EXPECT_EQ(runMainRoutine(startup.steps(), ui::ShowCommand::Normal), -1);
    EXPECT_EQ(startup.calls, kUntilInstanceTest);
}

TEST(MainRoutine, MainWindowFailureEndsWithTheLastErrorAndStartsNothing)
{
    RecordedStartup startup;
    startup.mainWindowCreated = false;
    EXPECT_EQ(runMainRoutine(startup.steps(), ui::ShowCommand::Normal), 1407);
    EXPECT_EQ(startup.calls, joined(kUntilInstanceTest, {"createListBoxLock", "createMainWindow"}));
}

}  // namespace
}  // namespace lumera::shell
