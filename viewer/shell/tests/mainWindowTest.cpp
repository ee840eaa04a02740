/*
 * Exercises the main window through a real Qt widget tree while the ShellTest fixture records what
 * would reach the desktop, the timers and the program's hooks. A test usually calls
 * startMainWindow, acts through a menu command, key, tray signal or message, then reads the
 * fixture's logs and the shared program() state. Time moves only when a test advances the
 * fixture's timers, and queued events arrive only when the event loop is run. Tests that start
 * several windows in a loop must end each one, call flushDeletes and clear the logs they count.
 */
#include "viewer/shell/tests/shellFixture.h"

#include "viewer/shell/mainRoutine.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"
#include "platform/qt/trayIcon.h"
#include "platform/qt/windowFileChanges.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <stdexcept>
#include <thread>

namespace lumera::shell {
namespace {

using MainWindowTest = ShellTest;

TEST_F(MainWindowTest, CreationAddsTrayIconMenuBarAndShowsFilesToView)
{
    platform::qt::Window* main = startMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(program().mainWindow, main);
    EXPECT_EQ(main->title(), u"Lumera");
    EXPECT_EQ(main->className(), u"LumeraClassName");
    EXPECT_TRUE(main->isShown());
    EXPECT_NE(platform::qt::trayIconOf(*main, kTrayIconId), nullptr);
    // The expected text has one line per entry, with the popup title before the slash and a lone
    // hyphen for a separator. Ampersands mark the mnemonic letters, so changing one changes this
    // text as well.
    EXPECT_EQ(main->menuBarText(),
              u"&Help/&Help\n&Help/&Online Help\n&Help/&Language\n&Help/-\n&Help/&About\n&Help/-\n"
              u"&Help/H&ide\n&Help/E&xit\n");
    platform::qt::Window* filesToView = program().filesToViewWindow;
    ASSERT_NE(filesToView, nullptr);
    EXPECT_TRUE(filesToView->isShown());
    EXPECT_TRUE(filesToView->hasDoneButton());
    EXPECT_EQ(filesToView->owner(), main);
}

TEST_F(MainWindowTest, WithoutATrayTheProgramGoesOnAndSaysSoOnce)
{
    desktop.trayAvailable = false;
    platform::qt::Window* main = startMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(platform::qt::trayIconOf(*main, kTrayIconId), nullptr);
    EXPECT_NE(program().filesToViewWindow, nullptr);
    // The whole warning text is compared, so a second notice, or any other warning during startup,
    // would fail here.
    EXPECT_EQ(debug.warnings(),
              u"the desktop has no system tray; Hide minimises the window and closing it ends Lumera\n");
    // With no tray icon to bring a hidden window back, Hide has to leave it minimised and not
    // hidden.
    main->chooseMenuCommand(kHideCommand);
    EXPECT_TRUE(main->isMinimised());
    EXPECT_FALSE(main->widget()->isHidden());
}

TEST_F(MainWindowTest, ClosingTheWindowHidesItInTheTrayOrEndsWithoutOne)
{
    // The same close has two outcomes. With a tray the window is only hidden and program() keeps
    // pointing to it; without one the program ends with status 0 and both window pointers become
    // null.
    for (bool withTray : {true, false}) {
        SCOPED_TRACE(withTray ? "with a tray" : "without a tray");
        desktop.trayAvailable = withTray;
        desktop.endedWithStatus.clear();
        platform::qt::Window* main = startMainWindow();
        ASSERT_NE(main, nullptr);
        main->widget()->close();
        if (withTray) {
            EXPECT_TRUE(desktop.endedWithStatus.empty());
            EXPECT_EQ(program().mainWindow, main);
            EXPECT_TRUE(main->widget()->isHidden());
            // The signal is emitted directly, so the test needs no real click on a desktop tray.
            emit platform::qt::trayIconOf(*main, kTrayIconId)->activated(QSystemTrayIcon::Trigger);
            EXPECT_TRUE(main->isShown());
            EXPECT_TRUE(program().filesToViewWindow->isShown());
            // Closing only hid the window in this pass, so it must be ended explicitly before the
            // next pass starts another.
            exitProgram(*main);
        } else {
            EXPECT_EQ(desktop.endedWithStatus, std::vector<int>{0});
            EXPECT_EQ(program().mainWindow, nullptr);
            EXPECT_EQ(program().filesToViewWindow, nullptr);
        }
        flushDeletes();
    }
}

TEST_F(MainWindowTest, KeyboardReachesTheMenuAndExitShowsItsKey)
{
    platform::qt::Window* main = startMainWindow();
    auto* bar = static_cast<QMainWindow*>(main->widget())->menuBar();
    EXPECT_EQ(bar->actions()[0]->text(), "&Help");
    QMenu* popup = bar->actions()[0]->menu();
    // Qt shows the part of an action's text after the tab as its shortcut column.
    EXPECT_EQ(popup->actions().last()->text(), "E&xit\tCtrl+Q");
    // F10 anywhere in the window, the Files-to-View list included, opens the popup.
    QTest::keyClick(program().filesToViewWindow->controlWidget(kFileListBox), Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), popup);
    popup->close();
    // An unhandled key such as Q writes a line to the debug text, so empty text shows that F10 was
    // not passed on that way.
    EXPECT_TRUE(debug.text().empty());
}

TEST_F(MainWindowTest, RightClickOnTheTrayIconOffersTheMenuBarsPopup)
{
    platform::qt::Window* main = startMainWindow();
    QSystemTrayIcon* tray = platform::qt::trayIconOf(*main, kTrayIconId);
    ASSERT_NE(tray, nullptr);
    QMenu* popup = static_cast<QMainWindow*>(main->widget())->menuBar()->actions()[0]->menu();
    EXPECT_EQ(tray->contextMenu(), popup);
    // The Context activation itself must not run a command. The popup's first action is then
    // triggered by hand, and the count of 1 comes from that alone.
    emit tray->activated(QSystemTrayIcon::Context);
    tray->contextMenu()->actions()[0]->trigger();
    EXPECT_EQ(hookCalls("showHelp"), 1);

    // A language's menu bar replaces the popup in the tray too.
    platform::qt::MenuResource french{50000, {{0, u"Aide", false, {{kAboutCommand, u"À propos", false, {}},
                                                          {kExitCommand, u"Quitter", false, {}}}}}};
    ASSERT_TRUE(main->setMenuBar(french));
    ASSERT_NE(tray->contextMenu(), nullptr);
    EXPECT_EQ(tray->contextMenu()->title(), "&Aide");
    EXPECT_EQ(tray->contextMenu()->actions().last()->text(), QString::fromUtf8("Quitter\tCtrl+Q"));
}

TEST_F(MainWindowTest, ExitAndCtrlQEndWithStatusZeroAndRemoveTheTrayIcon)
{
    // Captureless lambdas convert to the plain function pointer, so a new case can use its window
    // argument and program(), but no locals of the test.
    struct Case {
        const char* name;
        void (*act)(platform::qt::Window&);
    };
    const Case cases[] = {
        {"Exit command", [](platform::qt::Window& w) { w.chooseMenuCommand(kExitCommand); }},
        {"Ctrl+Q", [](platform::qt::Window& w) { QTest::keyClick(w.widget(), Qt::Key_Q, Qt::ControlModifier); }},
        {"Ctrl+Q in the Files-to-View window",
         [](platform::qt::Window&) {
             QTest::keyClick(program().filesToViewWindow->widget(), Qt::Key_Q, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.endedWithStatus.clear();
        desktop.quitPostedWithStatus.clear();
        platform::qt::Window* main = startMainWindow();
        ASSERT_NE(main, nullptr);
        c.act(*main);
        // Comparing with a one-element list checks the count as well as the status: a second quit
        // or end would give {0, 0}.
        EXPECT_EQ(desktop.quitPostedWithStatus, std::vector<int>{0});
        EXPECT_EQ(desktop.endedWithStatus, std::vector<int>{0});
        // The window is still passed to trayIconOf after the program has ended, so flushDeletes
        // has to stay below these checks.
        EXPECT_EQ(platform::qt::trayIconOf(*main, kTrayIconId), nullptr);
        EXPECT_EQ(program().mainWindow, nullptr);
        EXPECT_EQ(program().filesToViewWindow, nullptr);
        flushDeletes();
    }
}

TEST_F(MainWindowTest, QAloneOnlyWritesTheKeyLine)
{
    platform::qt::Window* main = startMainWindow();
    QTest::keyClick(main->widget(), Qt::Key_Q);
    // The text is compared whole, so the key must produce exactly one line and nothing else.
    EXPECT_EQ(debug.text(), u"got key\r\n");
    EXPECT_TRUE(desktop.endedWithStatus.empty());
    EXPECT_EQ(program().mainWindow, main);
}

TEST_F(MainWindowTest, HideThenATapOnTheTrayIconShowsTheProgramAgain)
{
    platform::qt::Window* main = startMainWindow();
    main->chooseMenuCommand(kHideCommand);
    // Off the screen and the taskbar: the tray icon is the way back.
    EXPECT_TRUE(main->isInBackground());
    EXPECT_TRUE(main->widget()->isHidden());
    QSystemTrayIcon* tray = platform::qt::trayIconOf(*main, kTrayIconId);
    ASSERT_NE(tray, nullptr);
    // Neither a right click nor a double click may bring the window back; Trigger, the single
    // click, is the one that does.
    emit tray->activated(QSystemTrayIcon::Context);
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(main->isInBackground());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(main->isInBackground());
    EXPECT_TRUE(main->isShown());
    EXPECT_TRUE(program().filesToViewWindow->isShown());
}

TEST_F(MainWindowTest, RequestTimerFirstTicksAfterTwoSecondsThenEverySecond)
{
    platform::qt::Window* main = startMainWindow();
    // Starting the window may already have logged hooks, and the count below must cover ticks
    // only.
    hookLog.clear();
    ProgramStartup(state).startRequestTimer();
    // The clock stops at 1999, then 2000, then 4500. That gives no tick, the first tick, and then
    // those at 3000 and 4000; the next would be due at 5000.
    timers.advance(1999);
    EXPECT_TRUE(timers.ticks.empty());
    timers.advance(1);
    timers.advance(2500);
    ASSERT_EQ(timers.ticks.size(), 3u);
    EXPECT_EQ(timers.ticks[0].at, 2000u);
    EXPECT_EQ(timers.ticks[1].at, 3000u);
    EXPECT_EQ(timers.ticks[2].at, 4000u);
    for (const auto& tick : timers.ticks) {
        EXPECT_EQ(tick.id, kRequestTimer);
    }
    EXPECT_TRUE(timers.isArmed(*main, kRequestTimer));
    const std::vector<std::string> oneTick = {"takeRequestFile", "subscribeFileChanges",
                                              "ensureWorkerThread", "ensureFeederThread"};
    // Three ticks of four hooks make 12 entries, which leaves no room for a path being offered
    // when there is no request.
    ASSERT_EQ(hookLog.size(), 3 * oneTick.size());
    EXPECT_EQ(std::vector<std::string>(hookLog.begin(), hookLog.begin() + 4), oneTick);
}

TEST_F(MainWindowTest, RequestTickOffersTheRequestedPath)
{
    startMainWindow();
    // Returning true tells the tick that path holds a request. Advancing by 2000 gives exactly one
    // tick, so the path is expected once.
    calls.takeRequestFile = [](std::u16string& path) {
        path = u"\\My Documents\\report.doc";
        return true;
    };
    ProgramStartup(state).startRequestTimer();
    timers.advance(2000);
    EXPECT_EQ(hookPaths, std::vector<std::u16string>{u"\\My Documents\\report.doc"});
}

TEST_F(MainWindowTest, FaultInATickSkipsItsRestAndTheTimerGoesOn)
{
    platform::qt::Window* main = startMainWindow();
    // The first call sees 1, throws and leaves 0; the second sees 0 and returns false, so only the
    // first tick fails.
    int faults = 1;
    calls.takeRequestFile = [&](std::u16string&) -> bool {
        if (faults-- > 0) {
            throw std::runtime_error("request file unreadable");
        }
        return false;
    };
    ProgramStartup(state).startRequestTimer();
    timers.advance(2000);
    // takeRequestFile comes first in a tick, so its exception must keep the later hooks from
    // running.
    EXPECT_EQ(hookCalls("subscribeFileChanges"), 0);
    EXPECT_NE(debug.text().find(u"fault caught in request tick: request file unreadable"),
              std::u16string::npos);
    EXPECT_TRUE(timers.isArmed(*main, kRequestTimer));
    timers.advance(1000);
    // The ticks fall at 2000 and 3000. Both are counted, but the later hooks ran only in the
    // second, hence 1 call each.
    EXPECT_EQ(timers.ticks.size(), 2u);
    EXPECT_EQ(hookCalls("subscribeFileChanges"), 1);
    EXPECT_EQ(hookCalls("ensureFeederThread"), 1);
}

TEST_F(MainWindowTest, FontSizeChangeRepaintsOnceAndAnUnchangedBroadcastNot)
{
    platform::qt::Window* main = startMainWindow();
    const QFont original = QApplication::font();
    const int before = main->repaintRequests();
    // The message alone is not enough: with the font unchanged, the repaint count must stay where
    // it was.
    main->sendMessage({platform::qt::MessageKind::FontMetricChange});
    EXPECT_EQ(main->repaintRequests(), before);

    QFont larger = original;
    larger.setPixelSize(QFontInfo(original).pixelSize() + 6);
    QApplication::setFont(larger);
    // Lets the window receive the events that Qt raises for the new application font before the
    // count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->repaintRequests(), before + 1);
    // The larger size has already been handled, so repeating the message must not repaint again.
    main->sendMessage({platform::qt::MessageKind::FontMetricChange});
    EXPECT_EQ(main->repaintRequests(), before + 1);
    // The font belongs to the whole application and would carry over into later tests. The checks
    // above are EXPECT, not ASSERT, so a failure still reaches this line.
    QApplication::setFont(original);
}

// The handler answers later, on the window thread; the box follows only a failure.
TEST_F(MainWindowTest, OnlineHelpOpensTheAddressOrSaysWhereToGo)
{
    struct Case {
        const char* name;
        bool openSucceeds;
        std::string handlerProgram;  // a real handler process, or none
        bool boxShown;
    };
    // The programs true and false are the standard commands that exit with 0 and 1, so the machine
    // must provide them. In the last case opening succeeds but the process ends with 1, and the
    // box must still appear.
    const Case cases[] = {{"the handler opens it", true, "", false},
                          {"the handler reports failure", false, "", true},
                          {"a handler process that ends with 0", true, "true", false},
                          {"a handler process that ends with 1", true, "false", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.openSucceeds = c.openSucceeds;
        desktop.handlerProgram = c.handlerProgram;
        // The size checks below expect the entries of one pass, so leftovers from the previous
        // case would break them.
        desktop.messageBoxes.clear();
        desktop.openedWithDefaultHandler.clear();
        desktop.handlerAnswers.clear();
        platform::qt::Window* main = startMainWindow();
        main->chooseMenuCommand(kOnlineHelpCommand);
        ASSERT_EQ(desktop.openedWithDefaultHandler.size(), 1u);
        const std::u16string address = desktop.openedWithDefaultHandler[0];
        EXPECT_TRUE(address.ends_with(u"/help/lumera/index.html"));
        EXPECT_TRUE(address.starts_with(u"http"));
        EXPECT_TRUE(desktop.messageBoxes.empty());  // not before the handler has answered
        // Runs the event loop until the answer arrives, for at most 10 seconds, since a handler
        // process finishes in its own time.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.handlerAnswers.size(), std::size_t(1), 10000);
        // The bool converts to 0 or 1, so this also fails if a box appears after a success.
        ASSERT_EQ(desktop.messageBoxes.size(), std::size_t(c.boxShown));
        if (c.boxShown) {
            EXPECT_EQ(desktop.messageBoxes[0].caption, u"Information");
            EXPECT_EQ(desktop.messageBoxes[0].owner, main);
            EXPECT_NE(desktop.messageBoxes[0].text.find(address), std::u16string::npos);
        }
        exitProgram(*main);
        flushDeletes();
    }
}

TEST_F(MainWindowTest, HelpAndLanguageCommandsReachTheirHooks)
{
    platform::qt::Window* main = startMainWindow();
    main->chooseMenuCommand(kHelpCommand);
    main->chooseMenuCommand(kLanguageCommand);
    EXPECT_EQ(hookCalls("showHelp"), 1);
    EXPECT_EQ(hookCalls("showLanguageDialog"), 1);
    EXPECT_TRUE(desktop.messageBoxes.empty());
    EXPECT_EQ(program().mainWindow, main);
}

TEST_F(MainWindowTest, ChangeNotificationsFromAnotherThreadReachTheListOnTheWindowThread)
{
    platform::qt::Window* main = startMainWindow();
    hookLog.clear();
    // A notification without a record must be ignored, not dereferenced or passed to the hook.
    main->sendMessage({platform::qt::MessageKind::FileChange, 0, 0, nullptr});
    EXPECT_TRUE(hookLog.empty());

    // The records are the platform's; the main window hands them back after handling.
    const platform::FileChangeSink sink = platform::qt::fileChangeSinkFor(*main);
    // The thread captures sink by reference, so it must be joined before sink goes out of scope.
    std::thread watcher([&sink] {
        sink(new platform::FileChangeRecord{0x2, u"\\My Documents\\new.txt", u""});
        sink(new platform::FileChangeRecord{0x2000, u"\\My Documents\\old.txt", u""});
    });
    watcher.join();
    // Both records have been sent by now, yet no hook has run. Handling waits for this thread's
    // event loop, which keeps the list off the watcher thread.
    EXPECT_TRUE(hookLog.empty());
    QCoreApplication::processEvents();
    // One processEvents call delivers both, in the order they were sent.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"handleFileChange", "handleFileChange"}));
    EXPECT_EQ(hookPaths, (std::vector<std::u16string>{u"\\My Documents\\new.txt",
                                                      u"\\My Documents\\old.txt"}));
}

}  // namespace
}  // namespace lumera::shell
