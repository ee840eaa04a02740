#pragma once
// A window or dialog of the device's kind: a procedure receives its messages, its controls are
// addressed by number. Built on Qt widgets; only the window thread uses it.

#include "platform/qt/dialogLayout.h"
#include "platform/qt/templates/dialogTemplate.h"
#include "platform/qt/windowMessages.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;

namespace lumera::platform::qt {

class Window;
// Returns the message's result; see handledByDefault() for what the window does afterwards.
using WindowProcedure = std::function<std::intptr_t(Window&, const Message&)>;

// The object name of a dialog's Done button.
inline constexpr char kDoneButtonObjectName[] = "doneButton";

enum class ShowCommand { Normal, Minimised, Hidden };

// How a list box entry is marked beside its text: still to come (dimmed), at work, failed,
// empty, or plain.
enum class EntryMark { plain, pending, working, failed, empty };

// Flags of the full-screen set-up of a dialog.
enum FullScreenFlags : unsigned {
    kDoneButton = 0x1,
    kSizeFullScreen = 0x2,
    kInputPanelDown = 0x4,
};

class Window {
public:
    // A top-level window with a menu bar area. Sends Create; returns nullptr when the procedure
    // answers -1 (the window is then destroyed again).
    static Window* createTopLevel(const std::u16string& className, const std::u16string& title,
                                  WindowProcedure procedure, ShowCommand show);
    // A modeless dialog that covers its owner's client area. Sends InitDialog, then shows it.
    static Window* createDialog(const DialogTemplate& dialog, Window* owner,
                                WindowProcedure procedure);
    // A modal dialog: runs until endDialog() or its destruction; returns the result (-1 when it
    // could not be created).
    static int runModalDialog(const DialogTemplate& dialog, Window* owner,
                              WindowProcedure procedure);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Calls the procedure, then the default handling (Close destroys the window).
    std::intptr_t sendMessage(const Message& message);
    // Queues the message for the window thread's loop.
    void postMessage(const Message& message);

    // Sends Destroy, destroys the dialogs it owns first, and removes the widgets.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    void show();
    void hide();
    // Sends a top-level window to the background: off the screen and the taskbar while a tray
    // icon brings it back, minimised to the taskbar otherwise.
    void minimise();
    // Restores and raises the window and the visible windows it owns.
    void bringToForeground();
    bool isShown() const;
    bool isMinimised() const;
    // In the background (see minimise()).
    bool isInBackground() const;
    bool isModal() const { return modal_; }

    const std::u16string& className() const { return className_; }
    std::u16string title() const;
    Window* owner() const { return owner_; }

    // Dialogs.
    bool setUpFullScreen(unsigned flags);
    void endDialog(int result);
    bool hasDoneButton() const;

    // Menu bar of a top-level window, built from a menu resource; replaces the previous one.
    // Each popup title gets an access key (Alt+letter; F10 opens the first popup): the title's
    // own when it marks one with '&', else its first letter that a keyboard has a key for and
    // no earlier title took, else the Latin letter this popup had before, shown after the
    // title. The window's tray icons offer the same popup on a right-click.
    bool setMenuBar(const MenuResource& menu);
    // Shows a key beside a command's menu item, in every menu bar the window gets; the key
    // itself still reaches the procedure as KeyDown.
    void setMenuKeyHint(int command, int virtualKey, int modifiers);
    // Texts of the menu bar in order, popups as "Popup/Item", separators as "-"; the texts of
    // the menu resource, without access keys or key hints.
    std::u16string menuBarText() const;
    // Sets the text of the menu bar's top-level entry at `position`, keeping its popup; false
    // when there is no such entry.
    bool setMenuBarEntryText(int position, const std::u16string& text);
    // What a right-click on the window's tray icon shows: the menu bar's popup (or, with
    // several popups, all of them); nullptr without a menu bar.
    QMenu* popupMenu() const;
    // Opens the menu bar's first popup, as F10 does; false without a menu bar.
    bool openMenuBarPopup();
    // Triggers a menu command as if the user chose it; false when the menu has no such item.
    bool chooseMenuCommand(int command);

    // Controls by number.
    bool hasControl(int id) const;
    // The widget of a control, or nullptr; lets a test see where it is and act on it.
    QWidget* controlWidget(int id) const { return control(id); }
    // Static texts show their text as it stands (no markup).
    bool setControlText(int id, const std::u16string& text);
    // Makes a static text a link: a click, or Enter or Space on it, opens the address with the
    // desktop's default handler; `failed`, when given, runs on the window thread if the handler
    // says it could not.
    bool setControlLink(int id, const std::u16string& address, std::function<void()> failed = {});
    std::u16string controlText(int id) const;
    bool clickButton(int id);

    // List box operations.
    bool listBoxReset(int id);
    int listBoxAdd(int id, const std::u16string& text);  // index, or kListBoxError
    // The same, showing `shown` in the list in place of the text, which listBoxText() still gives.
    int listBoxAdd(int id, const std::u16string& text, const std::u16string& shown);
    int listBoxCount(int id) const;
    int listBoxSelection(int id) const;  // index, or kListBoxError when none
    bool listBoxSelect(int id, int index);
    // Positions of the selected entries, lowest first; empty when none is selected.
    std::vector<int> listBoxSelectedIndexes(int id) const;
    // Selects or deselects one entry and keeps the others (extended selection).
    bool listBoxSetSelected(int id, int index, bool selected);
    bool listBoxText(int id, int index, std::u16string& text) const;
    bool listBoxDelete(int id, int index);
    // A field above the list that narrows it to the entries whose name (after the last
    // backslash) holds the text typed, ignoring case: Ctrl+F opens it with the placeholder of
    // the moment, Escape empties and closes it. Hidden entries stay in the list box.
    bool listBoxEnableFilter(int id, std::function<std::u16string()> placeholder);
    QLineEdit* listBoxFilterField(int id) const;
    // False for an entry that the filter hides, or no such entry.
    bool listBoxIsShown(int id, int index) const;
    // A right-click on an entry selects it and offers these items (asked for at each click); the
    // item chosen reaches the procedure as its command.
    bool listBoxSetContextMenu(int id, std::function<std::vector<MenuItem>()> items);
    // Marks an entry and gives it a tooltip (empty: none); its text stays as it is.
    bool listBoxSetEntryMark(int id, int index, EntryMark mark, const std::u16string& toolTip);

    // Edit box operations.
    bool editSetText(int id, const std::u16string& text);
    // Adds text at the end; the view, the cursor and the selection do not move.
    bool editAppend(int id, const std::u16string& text);
    // What an empty edit box says, dimmed, until it gets a text.
    bool editSetPlaceholder(int id, const std::u16string& text);

    // Timers by identifier (through timerService()).
    bool startTimer(int id, unsigned milliseconds);
    bool stopTimer(int id);

    // Marks the whole window for repainting; counted so that tests can see it.
    void invalidate();
    int repaintRequests() const { return repaintRequests_; }

    QWidget* widget() const { return widget_; }
    // Deletes the menu bars that windows have replaced once no modal dialog, message box or
    // popup runs any more (a replaced bar's popup may be below them on the stack); until then
    // it looks again later.
    static void scheduleRetiredMenuBarsDeletion(int delayMs = 0);
    // The window of a widget, or nullptr.
    static Window* fromWidget(const QWidget* widget);

private:
    friend class WindowEventBridge;
    Window(std::u16string className, WindowProcedure procedure, Window* owner);
    QWidget* clientArea() const;
    QWidget* control(int id) const;
    void buildControls(const DialogTemplate& dialog);
    void layOutControls(const DialogBaseUnits& units);
    void placeControls();
    void placeFilterFields();
    void refilterListBox(int id, int index);
    void connectListBoxActivation(QListWidget* list, int id);
    void focusFirstControl();
    void closeFromTitleBar();
    // Enter in a modal dialog: the focused push button, else the default one (Done).
    void pressDefaultButton();
    void applyMenuKeyHints();
    void retireMenuBar();
    void followOwnerClientArea();
    void placeDialog();
    void forgetOwnedDialog(Window* dialog);
    void releaseModalOwner();

    std::u16string className_;
    WindowProcedure procedure_;
    Window* owner_ = nullptr;
    QPointer<QWidget> widget_;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    std::map<int, QWidget*> controls_;
    std::map<int, QLineEdit*> filterFields_;
    std::vector<ControlTemplate> controlTemplates_;
    DialogLayout layout_;
    int defaultButton_ = kIdOk;
    std::map<int, QKeySequence> menuKeyHints_;
    std::vector<QChar> latinAccessKeys_;  // by popup position, from earlier menu bars
    std::vector<QPointer<QWidget>> retiredMenuBars_;  // replaced, not yet safe to delete
    std::vector<Window*> ownedDialogs_;
    bool destroyed_ = false;
    bool modal_ = false;
    bool dialogEnded_ = false;
    int dialogResult_ = 0;
    int repaintRequests_ = 0;
    std::function<void()> endModalLoop_;
};

// Puts a text on the desktop's clipboard.
void copyTextToClipboard(const std::u16string& text);

// Looks up a live top-level window by class and title (for the instance channel).
Window* findTopLevelWindow(const std::u16string& className, const std::u16string& title);

// Resolves an icon control's resource number to an icon; set by the program.
void setIconResolver(std::function<QIcon(int resource, int pixelSize)> resolver);
QIcon resolveIcon(int resource, int pixelSize);

}  // namespace lumera::platform::qt
