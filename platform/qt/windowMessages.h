#pragma once
// The messages that window and dialog procedures receive, in the device's terms.

#include <cstdint>

namespace lumera::platform::qt {

enum class MessageKind {
    Create,            // the window exists; -1 from the procedure refuses it
    Destroy,           // the window is going away
    Close,             // a request to close; the default handling destroys the window
    Command,           // id: command or control number; code: notification code
    Timer,             // id: timer identifier
    KeyDown,           // id: virtual key code; code: modifier flags
    TrayCallback,      // id: tray icon identifier; code: the mouse event
    FileChange,        // record: the platform's change record
    Activate,          // code: 1 when activated, 0 when deactivated
    SettingChange,     // a desktop setting changed
    FontMetricChange,  // the user-interface font size may have changed
    InitDialog,        // a dialog has been built and is about to be shown
};

struct Message {
    MessageKind kind;
    int id = 0;
    int code = 0;
    void* record = nullptr;
};

// Notification codes of commands and values of the other fields.
inline constexpr int kButtonClicked = 0;
inline constexpr int kListBoxSelectionChange = 1;
// Enter or a double-click on a list box entry.
inline constexpr int kListBoxActivate = 2;
inline constexpr int kControlKeyDown = 0x1;
inline constexpr int kLeftButtonDown = 0x201;
inline constexpr int kOtherMouseEvent = 0x200;

// Dialog results and the commands that end a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The list box's "no entry" answer.
inline constexpr int kListBoxError = -1;

}  // namespace lumera::platform::qt
