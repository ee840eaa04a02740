#pragma once
// Desktop services for tests: message boxes are answered at once and recorded, default-handler
// requests and process ends are recorded. Installs itself for its lifetime.

#include "platform/qt/desktopServices.h"

#include <string>
#include <vector>

namespace lumera::platform::qt {

class RecordingDesktop final : public DesktopServices {
public:
    RecordingDesktop() { setDesktopServices(this); }
    ~RecordingDesktop() override { setDesktopServices(nullptr); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    int showMessageBox(const MessageBoxRequest& request) override;
    // Answers openSucceeds on the window thread's next turn, or runs handlerProgram for real.
    void openWithDefaultHandler(const std::u16string& documentOrAddress,
                                std::function<void(bool opened)> reported) override;
    bool isTrayAvailable() override { return trayAvailable; }
    void postQuit(int status) override { quitPostedWithStatus.push_back(status); }
    void endProcess(int status) override { endedWithStatus.push_back(status); }

    // What the test sets.
    bool trayAvailable = true;
    bool openSucceeds = true;
    std::string handlerProgram;  // a host program to run as the handler (e.g. "false")
    int messageBoxAnswer = 1;  // kIdOk

    // What the program did.
    std::vector<MessageBoxRequest> messageBoxes;
    std::vector<std::u16string> openedWithDefaultHandler;
    std::vector<bool> handlerAnswers;  // what the handlers answered, when they answered
    std::vector<int> quitPostedWithStatus;
    std::vector<int> endedWithStatus;
};

}  // namespace lumera::platform::qt
