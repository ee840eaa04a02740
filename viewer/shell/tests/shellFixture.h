#pragma once
// A running shell for widget tests: the real main window on a recording desktop, timers on
// virtual time, watched files and languages that record what the shell asks of them.

#include "platform/qt/testing/FakeTimerService.h"
#include "platform/fake/RecordingDebugOutput.h"
#include "platform/qt/testing/RecordingDesktop.h"
#include "platform/qt/Window.h"
#include "viewer/shell/programState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumera::shell {

// Watched files and languages that log each call's name (and path) and answer as a test says.
class RecordingCalls {
public:
    std::vector<std::string> log;          // call names in call order
    std::vector<std::u16string> paths;     // paths handed over
    std::function<bool(std::u16string& path)> takeRequestFile = [](std::u16string&) { return false; };
    std::function<void(const std::u16string& path)> startTextDisplay = [](const std::u16string&) {};
    // What the list does after the call is logged.
    std::function<void(const std::u16string& path)> removeWatchedFile = [](const std::u16string&) {};
    std::function<void()> clearWatchedFiles = [] {};
};

std::unique_ptr<WatchedFiles> recordingWatchedFiles(RecordingCalls& calls);
// Records translation, help and the language dialog; a language change goes to the program.
std::unique_ptr<ProgramLanguage> recordingLanguage(RecordingCalls& calls, Program& program);

class ShellTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window as start-up does.
    platform::qt::Window* startMainWindow();
    static void flushDeletes();
    int hookCalls(const std::string& name) const;

    Program state;
    CurrentProgram current{state};
    RecordingCalls calls;
    std::vector<std::string>& hookLog = calls.log;
    std::vector<std::u16string>& hookPaths = calls.paths;
    platform::qt::RecordingDesktop desktop;
    platform::qt::FakeTimerService timers;
    platform::RecordingDebugOutput debug;
};

}  // namespace lumera::shell
