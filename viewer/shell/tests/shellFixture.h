#pragma once
// A running shell for widget tests: the real main window on a recording desktop, timers on
// virtual time, hooks that record what the shell asks of the pipeline.

#include "FakeTimerService.h"
#include "RecordingDebugOutput.h"
#include "RecordingDesktop.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumera::shell {

class ShellTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window as start-up does.
    ui::Window* startMainWindow();
    static void flushDeletes();
    int hookCalls(const std::string& name) const;

    ui::RecordingDesktop desktop;
    ui::FakeTimerService timers;
    platform::RecordingDebugOutput debug;
    std::vector<std::string> hookLog;          // hook names in call order
    std::vector<std::u16string> hookPaths;     // paths handed to the hooks
};

}  // namespace lumera::shell
