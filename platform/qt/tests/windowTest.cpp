/*
 * Drives real Qt windows and dialogs through Window and checks what reaches their window
 * procedures. A typical test creates a top-level window, often with a dialog from the shared
 * template on it, acts as the user or the program would, and then reads the messages a Recorder
 * kept or the state of the Qt widgets. A RecordingDesktop decides whether there is a tray and
 * collects the addresses to be opened. Windows are deleted through the event loop, so tests that
 * look for what is left flush it first.
 */
#include "platform/qt/testing/FakeTimerService.h"
#include "platform/qt/focusRing.h"
#include "platform/qt/testing/RecordingDesktop.h"
#include "platform/qt/Window.h"
#include "platform/qt/trayIcon.h"
#include "platform/qt/windowThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace lumera::platform::qt {
namespace {

constexpr int kLabel = 10;
constexpr int kButton = 11;
constexpr int kList = 12;
constexpr int kEdit = 13;

// Tests rely on the details here: the button is the second control, the list is the only tab stop,
// and the list and the read-only box span the same width one above the other.
DialogTemplate sampleDialog()
{
    DialogTemplate dialog;
    dialog.id = 200;
    dialog.fontName = u"Sans";
    dialog.pointSize = 8;
    dialog.controls = {
        {kLabel, ControlKind::StaticText, u"Label", 4, 3, 100, 8, 0},
        {kButton, ControlKind::PushButton, u"Press", 4, 140, 37, 10, 0},
        {kList, ControlKind::ListBox, u"", 4, 12, 129, 24,
         kStyleBorder | kStyleVerticalScroll | kStyleNotify | kStyleTabStop},
        {kEdit, ControlKind::EditBox, u"", 4, 38, 129, 99,
         kStyleBorder | kStyleMultiLine | kStyleReadOnly},
    };
    return dialog;
}

// Records every message and answers with a configurable result.
struct Recorder {
    std::vector<Message> messages;
    // Used as the answer to Create only; -1 refuses the window.
    std::intptr_t createResult = 0;
    // The procedure keeps a pointer to this Recorder, which must therefore stay where it is and
    // outlive the window.
    WindowProcedure procedure()
    {
        return [this](Window&, const Message& message) -> std::intptr_t {
            messages.push_back(message);
            return message.kind == MessageKind::Create ? createResult : 0;
        };
    }
    // An id of -1 counts messages of the kind whatever their id.
    int count(MessageKind kind, int id = -1) const
    {
        int n = 0;
        for (const Message& m : messages) {
            n += m.kind == kind && (id == -1 || m.id == id);
        }
        return n;
    }
};

// Objects given to deleteLater can survive a plain processEvents call, so their delete events are
// sent explicitly before the remaining events are handled.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// TearDown runs before the members are destroyed, so a window left open by a test is gone before
// the recorders its procedure points to.
class WindowTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (Window* window = findTopLevelWindow(u"TestClass", u"Test")) {
            window->destroy();
        }
        // The next test uses the same class and title and must not find this window.
        flushDeletes();
    }
    // The fixed class and title are what TearDown searches for, so a window made here needs no
    // clean-up in the test.
    Window* createMain(Recorder& owner)
    {
        return Window::createTopLevel(u"TestClass", u"Test", owner.procedure(), ShowCommand::Normal);
    }
    RecordingDesktop desktop;
    // Outlive the windows, which TearDown destroys.
    Recorder recorder;
    Recorder mainRecorder;
    Recorder dialogRecorder;
};

TEST_F(WindowTest, RefusedCreationGivesNoWindowAndNoDestroy)
{
    recorder.createResult = -1;
    EXPECT_EQ(createMain(recorder), nullptr);
    flushDeletes();
    EXPECT_EQ(recorder.count(MessageKind::Create), 1);
    EXPECT_EQ(recorder.count(MessageKind::Destroy), 0);
    EXPECT_EQ(findTopLevelWindow(u"TestClass", u"Test"), nullptr);
}

TEST_F(WindowTest, CloseDestroysTheWindowAndItsDialogsFirst)
{
    Window* main = createMain(mainRecorder);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title(), u"Test");
    EXPECT_EQ(findTopLevelWindow(u"TestClass", u"Test"), main);
    ASSERT_NE(Window::createDialog(sampleDialog(), main, dialogRecorder.procedure()), nullptr);

    // No tray icon was added, so closing really ends the window instead of sending it to the
    // background.
    main->widget()->close();
    EXPECT_EQ(mainRecorder.count(MessageKind::Close), 1);
    EXPECT_EQ(mainRecorder.count(MessageKind::Destroy), 1);
    EXPECT_EQ(dialogRecorder.count(MessageKind::Destroy), 1);
    flushDeletes();
    EXPECT_EQ(findTopLevelWindow(u"TestClass", u"Test"), nullptr);
}

TEST_F(WindowTest, DialogCoversTheOwnersClientAreaWithDoneInItsHeader)
{
    Window* main = createMain(mainRecorder);
    Window* dialog = Window::createDialog(sampleDialog(), main, [&](Window& w, const Message& m) {
        if (m.kind == MessageKind::InitDialog) {
            w.setUpFullScreen(kDoneButton | kSizeFullScreen | kInputPanelDown);
        }
        // The message is recorded as well, so the test can still count InitDialog.
        return dialogRecorder.procedure()(w, m);
    });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogRecorder.count(MessageKind::InitDialog), 1);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(dialog->hasDoneButton());
    auto* mainWindow = static_cast<QMainWindow*>(main->widget());
    mainWindow->resize(300, 420);
    QCoreApplication::processEvents();
    // The dialog's geometry is relative to its parent, so equality with a rectangle that starts at
    // 0,0 means it fills the client area.
    EXPECT_EQ(dialog->widget()->geometry(), mainWindow->centralWidget()->rect());

    dialog->widget()->findChild<QPushButton*>(kDoneButtonObjectName)->click();
    // The Done button is not in the template; it reports kIdOk as its command.
    EXPECT_EQ(dialogRecorder.count(MessageKind::Command, kIdOk), 1);
}

// Escape closes menus and modal dialogs on a desktop; a modeless window stays.
TEST_F(WindowTest, EscapeCancelsAndEnterPressesTheDefaultButtonOnlyInModalDialogs)
{
    struct Case {
        const char* name;
        bool modal;
        bool markedDefault;  // the template marks kButton as the default button
        Qt::Key key;
        int expectedCommand;  // 0: none
    };
    const Case cases[] = {
        {"Escape in a modeless dialog", false, false, Qt::Key_Escape, 0},
        {"Enter in a modeless dialog", false, false, Qt::Key_Return, 0},
        {"Escape in a modal dialog", true, false, Qt::Key_Escape, kIdCancel},
        {"Enter in a modal dialog", true, false, Qt::Key_Return, kIdOk},
        {"keypad Enter in a modal dialog", true, false, Qt::Key_Enter, kIdOk},
        {"Enter with a default button", true, true, Qt::Key_Return, kButton},
    };
    Window* main = createMain(mainRecorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate dialog = sampleDialog();
        if (c.markedDefault) {
            // Index 1 is kButton in sampleDialog.
            dialog.controls[1].styles |= kStyleDefaultButton;
        }
        Recorder commands;
        QWidget* focusAtOpen = nullptr;
        Window* opened = nullptr;
        auto procedure = [&](Window& w, const Message& m) -> std::intptr_t {
            if (m.kind == MessageKind::InitDialog) {
                w.setUpFullScreen(kDoneButton | kSizeFullScreen);
                // The key press below needs the dialog, but runModalDialog returns only when it is
                // over, so the pointer is taken here.
                opened = &w;
            }
            // The list sends commands about its selection too; counting them would end the dialog
            // before the key has been tried.
            if (m.kind == MessageKind::Command && m.id != kList) {
                commands.messages.push_back(m);
                // Ends the modal loop; without it runModalDialog would not return.
                w.endDialog(m.id);
            }
            return 0;
        };
        auto press = [&](Window& w) {
            // Read before the key is sent, since the key may end the dialog.
            focusAtOpen = w.widget()->focusWidget();
            // The key goes to the list and not to a button, so a resulting command comes from the
            // dialog's handling of the key.
            QTest::keyClick(w.controlWidget(kList), c.key);
        };
        if (c.modal) {
            // Queued before the blocking call, so that it runs inside the modal loop, after
            // InitDialog has set the pointer.
            QTimer::singleShot(0, [&] { press(*opened); });
            Window::runModalDialog(dialog, main, procedure);
            ASSERT_NE(focusAtOpen, nullptr);
            // The focus starts on the Done button unless the template marks a default button of
            // its own.
            EXPECT_EQ(focusAtOpen->objectName() == kDoneButtonObjectName, !c.markedDefault);
        } else {
            Window* modeless = Window::createDialog(dialog, main, procedure);
            press(*modeless);
            EXPECT_TRUE(modeless->isShown());
            // A modeless dialog stays open after the key, so it is removed before the next case
            // puts its dialog on the same window.
            modeless->destroy();
            flushDeletes();
        }
        if (c.expectedCommand == 0) {
            EXPECT_TRUE(commands.messages.empty());
        } else {
            ASSERT_EQ(commands.messages.size(), 1u);
            EXPECT_EQ(commands.messages[0].id, c.expectedCommand);
        }
        mainRecorder.messages.clear();
    }
}

// The sample dialog at its natural size, then in a much larger and a much smaller window.
TEST_F(WindowTest, DialogGrowsAsDesktopLayoutsDoAndNeverShrinks)
{
    DialogTemplate dialog = sampleDialog();
    // Ends at 96 + 37 = 133 units, the same right edge as the list at 4 + 129, so this button
    // counts as right-aligned while kButton, at 4, does not.
    dialog.controls.push_back({14, ControlKind::PushButton, u"Right", 96, 140, 37, 10, 0});
    Window* main = createMain(mainRecorder);
    Window* window = Window::createDialog(dialog, main, dialogRecorder.procedure());
    // The controls' geometry is relative to this widget, so growth is measured on it and not on
    // the window with its menu bar and header.
    QWidget* body = window->controlWidget(kList)->parentWidget();
    auto rectOf = [&](int id) { return window->controlWidget(id)->geometry(); };
    const std::map<int, QRect> natural = [&] {
        // A size far too small makes the window settle at its minimum, where the controls have
        // their natural places.
        main->widget()->resize(10, 10);
        QCoreApplication::processEvents();
        return std::map<int, QRect>{{kLabel, rectOf(kLabel)}, {kButton, rectOf(kButton)}, {kList, rectOf(kList)},
                                    {kEdit, rectOf(kEdit)}, {14, rectOf(14)}};
    }();
    // Never below the natural size: the window stops at its minimum, the controls keep their places.
    EXPECT_GE(body->width(), natural.at(kList).right());
    EXPECT_GE(body->height(), natural.at(kButton).bottom());
    EXPECT_GT(main->widget()->width(), 10);

    const QSize before = body->size();
    main->widget()->resize(main->widget()->width() + 400, main->widget()->height() + 300);
    QCoreApplication::processEvents();
    // Checked before the controls are: the body must receive the whole of the added width and
    // height for the sums below to hold.
    const int dx = body->width() - before.width();
    const int dy = body->height() - before.height();
    ASSERT_EQ(dx, 400);
    ASSERT_EQ(dy, 300);
    // Spanning controls stretch with the width; the scrolling controls share the height, the
    // tallest two thirds of it; controls below them move down; a push button at the right edge
    // moves along.
    EXPECT_EQ(rectOf(kList), natural.at(kList).adjusted(0, 0, dx, dy / 3));
    // With dy = 300 the list grows by 100, so this box starts 100 lower and ends 300 lower: it is
    // 200 taller, two thirds of the gain.
    EXPECT_EQ(rectOf(kEdit), natural.at(kEdit).adjusted(0, dy / 3, dx, dy));
    EXPECT_EQ(rectOf(kButton), natural.at(kButton).translated(0, dy));
    EXPECT_EQ(rectOf(14), natural.at(14).translated(dx, dy));
    EXPECT_EQ(rectOf(kLabel), natural.at(kLabel));
}

TEST_F(WindowTest, ControlsAreAddressedByNumber)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder),
                                          dialogRecorder.procedure());
    EXPECT_EQ(dialog->controlText(kLabel), u"Label");
    EXPECT_TRUE(dialog->setControlText(kLabel, u"Other"));
    EXPECT_EQ(dialog->controlText(kLabel), u"Other");
    // An unknown number is reported as false and changes nothing the test can see.
    EXPECT_FALSE(dialog->setControlText(999, u"x"));
    EXPECT_FALSE(dialog->hasControl(999));

    EXPECT_TRUE(dialog->clickButton(kButton));
    ASSERT_EQ(dialogRecorder.count(MessageKind::Command, kButton), 1);

    EXPECT_TRUE(dialog->editSetText(kEdit, u"one\n"));
    EXPECT_TRUE(dialog->editAppend(kEdit, u"two"));
    // Appending adds no line break of its own; the one here came with the first text.
    EXPECT_EQ(dialog->controlText(kEdit), u"one\ntwo");
}

TEST_F(WindowTest, AReadOnlyBoxReadsLikeAPage)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder),
                                          dialogRecorder.procedure());
    auto* edit = qobject_cast<QPlainTextEdit*>(dialog->controlWidget(kEdit));
    ASSERT_NE(edit, nullptr);
    std::u16string words;
    // 400 words of five characters make one paragraph of 2000, far wider than the box, so it has
    // to wrap.
    for (int i = 0; i < 400; ++i) {
        words += u"word ";
    }
    ASSERT_TRUE(dialog->editSetText(kEdit, u""));
    // A text arriving in chunks leaves the view at its top and the cursor at its start.
    for (int chunk = 0; chunk < 50; ++chunk) {
        ASSERT_TRUE(dialog->editAppend(kEdit, words + u"\n"));
        QCoreApplication::processEvents();
        ASSERT_EQ(edit->verticalScrollBar()->value(), 0);
        ASSERT_EQ(edit->textCursor().position(), 0);
    }
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0) << "a paragraph wraps at the box's width";

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(edit->textCursor().atEnd());
    // The view need not stop exactly at its maximum to show the last line, so one line height of
    // difference is allowed.
    EXPECT_GE(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum() - edit->fontMetrics().height());
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    // Still read-only, still selectable for copying.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    // Ctrl+Home has put the cursor at the start, so Shift+End selects from the first word on.
    EXPECT_EQ(edit->textCursor().selectedText().left(5), "word ");
    EXPECT_EQ(dialog->controlText(kEdit).substr(0, 5), u"word ");
}

TEST_F(WindowTest, ListBoxOperationsAndUserSelection)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder),
                                          dialogRecorder.procedure());
    EXPECT_EQ(dialog->listBoxAdd(kList, u"\\a.txt"), 0);
    EXPECT_EQ(dialog->listBoxAdd(kList, u"\\b.txt"), 1);
    EXPECT_EQ(dialog->listBoxCount(kList), 2);
    // Adding entries selects none of them.
    EXPECT_EQ(dialog->listBoxSelection(kList), kListBoxError);
    std::u16string text;
    // Entries count from 0, so with two entries 2 is the first index out of range.
    EXPECT_FALSE(dialog->listBoxText(kList, 2, text));
    ASSERT_TRUE(dialog->listBoxText(kList, 1, text));
    EXPECT_EQ(text, u"\\b.txt");

    // The program's own selection raises no notification; the user's does.
    EXPECT_TRUE(dialog->listBoxSelect(kList, 0));
    EXPECT_EQ(dialog->listBoxSelection(kList), 0);
    EXPECT_EQ(dialogRecorder.count(MessageKind::Command, kList), 0);
    auto* list = dialog->widget()->findChild<QListWidget*>();
    // The click is sent to the viewport because visualItemRect gives its result in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialog->listBoxSelection(kList), 1);
    ASSERT_GE(dialogRecorder.count(MessageKind::Command, kList), 1);
    EXPECT_EQ(dialogRecorder.messages.back().code, kListBoxSelectionChange);

    // Deleting entry 0 leaves one entry, so index 5 is refused and the count stays at 1.
    EXPECT_TRUE(dialog->listBoxDelete(kList, 0));
    EXPECT_FALSE(dialog->listBoxDelete(kList, 5));
    EXPECT_EQ(dialog->listBoxCount(kList), 1);
    EXPECT_TRUE(dialog->listBoxReset(kList));
    EXPECT_EQ(dialog->listBoxCount(kList), 0);
    EXPECT_EQ(dialog->listBoxSelection(kList), kListBoxError);
}

TEST_F(WindowTest, MenuBarFromAMenuResource)
{
    Window* main = createMain(recorder);
    // The popup and the separator carry 0 as their number; only Open and Quit have commands that
    // can be chosen.
    MenuResource menu{300, {{0, u"File", false, {{1, u"Open", false, {}}, {0, u"", true, {}}, {2, u"Quit", false, {}}}}}};
    ASSERT_TRUE(main->setMenuBar(menu));
    EXPECT_EQ(main->menuBarText(), u"File/Open\nFile/-\nFile/Quit\n");
    EXPECT_TRUE(main->chooseMenuCommand(2));
    // No item has the number 3, so nothing is sent to the window.
    EXPECT_FALSE(main->chooseMenuCommand(3));
    EXPECT_EQ(recorder.count(MessageKind::Command, 2), 1);
    // A menu without items is refused.
    EXPECT_FALSE(main->setMenuBar(MenuResource{301, {}}));
}

TEST_F(WindowTest, ModalDialogReturnsItsResultAndLocksTheMenuBar)
{
    Window* main = createMain(recorder);
    main->setMenuBar(MenuResource{300, {{0, u"File", false, {{1, u"Open", false, {}}}}}});
    bool menuEnabledWhileModal = true;
    // Queued before the modal call, because the state of the menu bar has to be read while that
    // call is still running.
    QTimer::singleShot(0, [&] {
        menuEnabledWhileModal = static_cast<QMainWindow*>(main->widget())->menuBar()->isEnabled();
    });
    const int result = Window::runModalDialog(sampleDialog(), main, [](Window& w, const Message& m) {
        if (m.kind == MessageKind::Command && m.id == kButton) {
            w.endDialog(42);
        }
        if (m.kind == MessageKind::InitDialog) {
            // The click is queued so that InitDialog returns before the dialog is asked to end.
            QTimer::singleShot(0, [&w] { w.clickButton(kButton); });
        }
        return std::intptr_t{0};
    });
    // 42 differs from the button's number, which shows that the result is the value given to
    // endDialog and not the command.
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(menuEnabledWhileModal);
    EXPECT_TRUE(static_cast<QMainWindow*>(main->widget())->menuBar()->isEnabled());
}

TEST_F(WindowTest, TrayIconTapReachesTheWindow)
{
    Window* main = createMain(recorder);
    desktop.trayAvailable = false;
    // Without a tray the icon is refused, and the same number can be added later once there is
    // one.
    EXPECT_FALSE(addTrayIcon(*main, 7, QIcon()));
    desktop.trayAvailable = true;
    ASSERT_TRUE(addTrayIcon(*main, 7, QIcon()));
    // A number already in use on this window is refused.
    EXPECT_FALSE(addTrayIcon(*main, 7, QIcon()));
    QSystemTrayIcon* icon = trayIconOf(*main, 7);
    ASSERT_NE(icon, nullptr);
    // Emitting the signal takes the place of a click on the icon, which the tests cannot make
    // offscreen.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    ASSERT_EQ(recorder.count(MessageKind::TrayCallback, 7), 2);
    // Trigger arrives as kLeftButtonDown and any click for the context menu as kOtherMouseEvent;
    // the number of the icon is the message's id.
    EXPECT_EQ(recorder.messages[recorder.messages.size() - 2].code, kLeftButtonDown);
    EXPECT_EQ(recorder.messages.back().code, kOtherMouseEvent);
    EXPECT_TRUE(deleteTrayIcon(*main, 7));
    EXPECT_EQ(trayIconOf(*main, 7), nullptr);
    EXPECT_FALSE(deleteTrayIcon(*main, 7));
}

TEST_F(WindowTest, FakeTimersFireByIdentifierOnVirtualTime)
{
    // Made before the timers start, so that they run on its virtual time.
    FakeTimerService timers;
    Window* main = createMain(recorder);
    main->startTimer(1, 300);
    main->startTimer(2, 1000);
    timers.advance(1000);
    // Timer 1 fires at 300, 600 and 900 and timer 2 at 1000, so four ticks come in that order and
    // the last belongs to timer 2.
    ASSERT_EQ(timers.ticks.size(), 4u);
    EXPECT_EQ(timers.ticks[0].at, 300u);
    EXPECT_EQ(timers.ticks[2].at, 900u);
    EXPECT_EQ(timers.ticks[3].id, 2);
    EXPECT_TRUE(main->stopTimer(1));
    timers.advance(1000);
    // Timer 1 was stopped after three ticks; timer 2 fires once more at 2000 and reaches two.
    EXPECT_EQ(recorder.count(MessageKind::Timer, 1), 3);
    EXPECT_EQ(recorder.count(MessageKind::Timer, 2), 2);
    main->destroy();
    // Destroying the window also disarms the timer that was never stopped.
    EXPECT_FALSE(timers.isArmed(*main, 2));
}

TEST_F(WindowTest, KeysReachTheTopLevelWindowWithTheirModifiers)
{
    Window* main = createMain(recorder);
    QTest::keyClick(main->widget(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(main->widget(), Qt::Key_Q);
    ASSERT_EQ(recorder.count(MessageKind::KeyDown, 'Q'), 2);
    EXPECT_EQ(recorder.count(MessageKind::KeyDown, 0x11), 1);  // the Ctrl key itself
    // The code carries the modifiers, so of the two Q presses only the one with Ctrl matches.
    const auto keyDowns = std::count_if(recorder.messages.begin(), recorder.messages.end(),
                                        [](const Message& m) {
                                            return m.kind == MessageKind::KeyDown && m.id == 'Q' &&
                                                   m.code == kControlKeyDown;
                                        });
    EXPECT_EQ(keyDowns, 1);
}

// On the device the title bar's close button sends a program to the background.
TEST_F(WindowTest, TitleBarCloseSendsToTheTrayOrClosesWithoutOne)
{
    for (bool withTray : {true, false}) {
        SCOPED_TRACE(withTray ? "with a tray icon" : "without a tray");
        // Local to each round, so the window must be destroyed and flushed before the round ends,
        // as its procedure points here.
        Recorder owner;
        desktop.trayAvailable = withTray;
        Window* main = createMain(owner);
        // Refused in the round without a tray, which leaves the window with no icon to go to.
        addTrayIcon(*main, 7, QIcon());
        QCloseEvent close;
        QApplication::sendEvent(main->widget(), &close);
        EXPECT_EQ(owner.count(MessageKind::Close), withTray ? 0 : 1);
        EXPECT_EQ(main->isDestroyed(), !withTray);
        if (withTray) {
            EXPECT_TRUE(main->isInBackground());
            EXPECT_TRUE(main->widget()->isHidden());  // off the taskbar too
            emit trayIconOf(*main, 7)->activated(QSystemTrayIcon::Trigger);
            // The Recorder only notes the tap; bringing the window back is the program's part,
            // done here by the test.
            main->bringToForeground();
            EXPECT_FALSE(main->isInBackground());
            main->destroy();
        }
        flushDeletes();
    }
}

TEST_F(WindowTest, MinimiseWithoutATrayKeepsTheWindowOnTheTaskbar)
{
    desktop.trayAvailable = false;
    Window* main = createMain(recorder);
    main->minimise();
    EXPECT_TRUE(main->isInBackground());
    EXPECT_TRUE(main->isMinimised());
    // Unlike closing with a tray icon, the widget stays visible to the desktop, since the taskbar
    // is the only way back to it.
    EXPECT_FALSE(main->widget()->isHidden());
}

TEST_F(WindowTest, MenuBarGetsAccessKeysKeyHintsAndTheTrayPopup)
{
    Window* main = createMain(recorder);
    ASSERT_TRUE(addTrayIcon(*main, 7, QIcon()));
    // Set before there is a menu bar: the hint belongs to command 2 and is applied to the menu
    // bars set later.
    main->setMenuKeyHint(2, 'Q', kControlKeyDown);
    ASSERT_TRUE(main->setMenuBar(
        MenuResource{300, {{0, u"File", false, {{1, u"Open", false, {}}, {2, u"Quit", false, {}}}}}}));
    auto* bar = static_cast<QMainWindow*>(main->widget())->menuBar();
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    QMenu* popup = bar->actions()[0]->menu();
    // Qt shows what follows the tab in the column for shortcuts.
    EXPECT_EQ(popup->actions()[1]->text(), "Quit\tCtrl+Q");
    // What tests and translations compare stays the resource's text.
    EXPECT_EQ(main->menuBarText(), u"File/Open\nFile/Quit\n");
    // The tray shows the very same QMenu, not a copy of it.
    EXPECT_EQ(trayIconOf(*main, 7)->contextMenu(), popup);

    // F10 opens the popup; a new menu bar (another language) reaches the tray too.
    QTest::keyClick(main->widget(), Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), popup);
    // F10 is used up by opening the popup and does not reach the program as a key.
    EXPECT_EQ(recorder.count(MessageKind::KeyDown), 0);
    popup->close();
    ASSERT_TRUE(main->setMenuBar(MenuResource{301, {{0, u"Fichier", false, {{2, u"Quitter", false, {}}}}}}));
    QMenu* french = static_cast<QMainWindow*>(main->widget())->menuBar()->actions()[0]->menu();
    // The hint follows the command number, so it survives the change of text from Quit to Quitter.
    EXPECT_EQ(french->actions()[0]->text(), "Quitter\tCtrl+Q");
    // The tray must have moved to the new popup; the old one belongs to the menu bar that was
    // replaced.
    EXPECT_EQ(trayIconOf(*main, 7)->contextMenu(), french);
    french->actions()[0]->trigger();
    EXPECT_EQ(recorder.count(MessageKind::Command, 2), 1);
}

TEST_F(WindowTest, StaticTextsArePlainAndLinksOpenTheirAddress)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder), dialogRecorder.procedure());
    // Characters that rich text would read as markup have to come back unchanged.
    ASSERT_TRUE(dialog->setControlText(kLabel, u"<b>bold</b> & x"));
    auto* label = static_cast<QLabel*>(dialog->controlWidget(kLabel));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->controlText(kLabel), u"<b>bold</b> & x");

    // A push button cannot carry a link; only the static text accepts one here.
    EXPECT_FALSE(dialog->setControlLink(kButton, u"https://example.org"));
    ASSERT_TRUE(dialog->setControlLink(kLabel, u"mailto:someone@example.org"));
    QTest::mouseClick(label, Qt::LeftButton);
    label->setFocus();
    QTest::keyClick(label, Qt::Key_Return);
    // One entry comes from the mouse click and one from the Return key.
    ASSERT_EQ(desktop.openedWithDefaultHandler.size(), 2u);
    EXPECT_EQ(desktop.openedWithDefaultHandler[0], u"mailto:someone@example.org");
    // The link does not alter the text that the program reads back.
    EXPECT_EQ(dialog->controlText(kLabel), u"<b>bold</b> & x");
}

TEST_F(WindowTest, RealMessageBoxesShowTheirTextAsItStands)
{
    setDesktopServices(nullptr);
    // Starts with a value the test does not expect, so a box that never appears makes it fail.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // showMessageBox waits for the user, so the box is read and accepted from a timer that fires
    // while it is open.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->accept();
        }
    });
    MessageBoxRequest request;
    request.caption = u"Information";
    request.text = u"<b>bold</b> & x";
    desktopServices().showMessageBox(request);
    // The fixture's desktop is put back before the checks, so what follows does not open real
    // boxes.
    setDesktopServices(&desktop);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, "<b>bold</b> & x");
}

TEST_F(WindowTest, FirstTabStopHasTheFocusAndTheFocusIsSeen)
{
    Window* main = createMain(mainRecorder);
    Window* dialog = Window::createDialog(sampleDialog(), main, dialogRecorder.procedure());
    main->widget()->activateWindow();
    // The focus ring is checked on an active window, which Qt reports only after events have been
    // handled.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->widget()));
    // The list is the only control in the template with kStyleTabStop, although two others come
    // before it.
    EXPECT_EQ(dialog->widget()->focusWidget(), dialog->controlWidget(kList));
    auto* ring = static_cast<FocusRing*>(dialog->widget()->findChild<QWidget*>("focusRing"));
    ASSERT_NE(ring, nullptr);
    QWidget* list = dialog->controlWidget(kList);
    EXPECT_EQ(ring->target(), list);
    // The ring lies in the dialog's coordinates, so the list's corner is mapped there before the
    // two are compared.
    EXPECT_TRUE(ring->geometry().contains(QRect(list->mapTo(dialog->widget(), QPoint()), list->size())));
    dialog->controlWidget(kButton)->setFocus();
    EXPECT_EQ(ring->target(), dialog->controlWidget(kButton));
}

TEST_F(WindowTest, QtTimersArePrecise)
{
    Window* main = createMain(recorder);
    ASSERT_TRUE(main->startTimer(1, 2000));
    // The timer is found as a child of the window's widget, and there must be just the one that
    // was started.
    const auto qtTimers = main->widget()->findChildren<QTimer*>();
    ASSERT_EQ(qtTimers.size(), 1);
    // Qt's default coarse timers may be off by 5 percent, which is 100 ms for this interval.
    EXPECT_EQ(qtTimers[0]->timerType(), Qt::PreciseTimer);
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheWindowThread)
{
    bool ranOnWindowThread = false;
    QEventLoop loop;
    std::thread worker([&] {
        // Returns only when the call has run, so the flag is set before the quit below is posted.
        sendToWindowThread([&] { ranOnWindowThread = isWindowThread(); });
        postToWindowThread([&loop] { loop.quit(); });
    });
    // Both calls from the worker need this loop; joining the worker first would leave each thread
    // waiting for the other.
    loop.exec();
    worker.join();
    EXPECT_TRUE(ranOnWindowThread);
}

}  // namespace
}  // namespace lumera::platform::qt
