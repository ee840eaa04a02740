#pragma once
// Host services that a user notices (message boxes, the default handler, the tray, ending the
// process), behind one interface so that tests answer and record them instead.

#include <functional>
#include <string>

namespace lumera::platform::qt {

class Window;

enum class MessageBoxButtons { Ok, OkCancel, YesNo };

struct MessageBoxRequest {
    Window* owner = nullptr;
    std::u16string caption;
    std::u16string text;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // Shows a modal message box; returns the command of the button chosen (kIdOk...).
    virtual int showMessageBox(const MessageBoxRequest& request) = 0;
    // Opens a host file or a web address with the desktop's default handler, waiting (off the
    // window thread, bounded) for the handler to say whether it opened it; `reported`, when
    // given, then runs on the window thread.
    virtual void openWithDefaultHandler(const std::u16string& documentOrAddress,
                                        std::function<void(bool opened)> reported) = 0;
    virtual bool isTrayAvailable() = 0;
    // Asks the window thread's message loop to end with a status, once it gets to it.
    virtual void postQuit(int status) = 0;
    // Ends the process with a status at once (the C streams flushed, no exit handlers), so no
    // background thread meets a destroyed object.
    virtual void endProcess(int status) = 0;
};

// The services in use: the real desktop unless a test installed others.
DesktopServices& desktopServices();
// Installs other services (nullptr goes back to the real desktop). The caller keeps ownership.
void setDesktopServices(DesktopServices* services);

// Yes/No answers of a message box.
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace lumera::platform::qt
