#include "FakeTimerService.h"
#include "RecordingDesktop.h"
#include "Window.h"
#include "trayIcon.h"
#include "windowThread.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace lumera::ui {
namespace {

constexpr int kLabel = 10;
constexpr int kButton = 11;
constexpr int kList = 12;
constexpr int kEdit = 13;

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
    std::intptr_t createResult = 0;
    WindowProcedure procedure()
    {
        return [this](Window&, const Message& message) -> std::intptr_t {
            messages.push_back(message);
            return message.kind == MessageKind::Create ? createResult : 0;
        };
    }
    int count(MessageKind kind, int id = -1) const
    {
        int n = 0;
        for (const Message& m : messages) {
            n += m.kind == kind && (id == -1 || m.id == id);
        }
        return n;
    }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class WindowTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (Window* window = findTopLevelWindow(u"TestClass", u"Test")) {
            window->destroy();
        }
        flushDeletes();
    }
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
        return dialogRecorder.procedure()(w, m);
    });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogRecorder.count(MessageKind::InitDialog), 1);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(dialog->hasDoneButton());
    auto* mainWindow = static_cast<QMainWindow*>(main->widget());
    mainWindow->resize(300, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->widget()->geometry(), mainWindow->centralWidget()->rect());

    dialog->widget()->findChild<QPushButton*>("doneButton")->click();
    EXPECT_EQ(dialogRecorder.count(MessageKind::Command, kIdOk), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog->widget(), &escape);
    EXPECT_EQ(dialogRecorder.count(MessageKind::Command, kIdCancel), 1);
}

TEST_F(WindowTest, DialogControlsGrowWithALargerOwnerButNeverShrink)
{
    Window* main = createMain(mainRecorder);
    Window* dialog = Window::createDialog(sampleDialog(), main, dialogRecorder.procedure());
    auto* list = dialog->widget()->findChild<QListWidget*>();
    main->widget()->resize(100, 100);
    QCoreApplication::processEvents();
    const QRect natural = list->geometry();
    main->widget()->resize(4 * natural.right(), 8 * natural.right());
    QCoreApplication::processEvents();
    const QRect grown = list->geometry();
    EXPECT_GE(grown.width(), 3 * natural.width());
    // Proportions stay: the list box keeps its shape.
    EXPECT_NEAR(double(grown.width()) / grown.height(), double(natural.width()) / natural.height(), 0.1);
    main->widget()->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->geometry(), natural);
}

TEST_F(WindowTest, ControlsAreAddressedByNumber)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder),
                                          dialogRecorder.procedure());
    EXPECT_EQ(dialog->controlText(kLabel), u"Label");
    EXPECT_TRUE(dialog->setControlText(kLabel, u"Other"));
    EXPECT_EQ(dialog->controlText(kLabel), u"Other");
    EXPECT_FALSE(dialog->setControlText(999, u"x"));
    EXPECT_FALSE(dialog->hasControl(999));

    EXPECT_TRUE(dialog->clickButton(kButton));
    ASSERT_EQ(dialogRecorder.count(MessageKind::Command, kButton), 1);

    EXPECT_TRUE(dialog->editSetText(kEdit, u"one\n"));
    EXPECT_TRUE(dialog->editAppend(kEdit, u"two"));
    EXPECT_EQ(dialog->controlText(kEdit), u"one\ntwo");
}

TEST_F(WindowTest, ListBoxOperationsAndUserSelection)
{
    Window* dialog = Window::createDialog(sampleDialog(), createMain(mainRecorder),
                                          dialogRecorder.procedure());
    EXPECT_EQ(dialog->listBoxAdd(kList, u"\\a.txt"), 0);
    EXPECT_EQ(dialog->listBoxAdd(kList, u"\\b.txt"), 1);
    EXPECT_EQ(dialog->listBoxCount(kList), 2);
    EXPECT_EQ(dialog->listBoxSelection(kList), kListBoxError);
    std::u16string text;
    EXPECT_FALSE(dialog->listBoxText(kList, 2, text));
    ASSERT_TRUE(dialog->listBoxText(kList, 1, text));
    EXPECT_EQ(text, u"\\b.txt");

    // The program's own selection raises no notification; the user's does.
    EXPECT_TRUE(dialog->listBoxSelect(kList, 0));
    EXPECT_EQ(dialog->listBoxSelection(kList), 0);
    EXPECT_EQ(dialogRecorder.count(MessageKind::Command, kList), 0);
    auto* list = dialog->widget()->findChild<QListWidget*>();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialog->listBoxSelection(kList), 1);
    ASSERT_GE(dialogRecorder.count(MessageKind::Command, kList), 1);
    EXPECT_EQ(dialogRecorder.messages.back().code, kListBoxSelectionChange);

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
    MenuResource menu{300, {{0, u"File", false, {{1, u"Open", false, {}}, {0, u"", true, {}}, {2, u"Quit", false, {}}}}}};
    ASSERT_TRUE(main->setMenuBar(menu));
    EXPECT_EQ(main->menuBarText(), u"File/Open\nFile/-\nFile/Quit\n");
    EXPECT_TRUE(main->chooseMenuCommand(2));
    EXPECT_FALSE(main->chooseMenuCommand(3));
    EXPECT_EQ(recorder.count(MessageKind::Command, 2), 1);
    EXPECT_FALSE(main->setMenuBar(MenuResource{301, {}}));
}

TEST_F(WindowTest, ModalDialogReturnsItsResultAndLocksTheMenuBar)
{
    Window* main = createMain(recorder);
    main->setMenuBar(MenuResource{300, {{0, u"File", false, {{1, u"Open", false, {}}}}}});
    bool menuEnabledWhileModal = true;
    QTimer::singleShot(0, [&] {
        menuEnabledWhileModal = static_cast<QMainWindow*>(main->widget())->menuBar()->isEnabled();
    });
    const int result = Window::runModalDialog(sampleDialog(), main, [](Window& w, const Message& m) {
        if (m.kind == MessageKind::Command && m.id == kButton) {
            w.endDialog(42);
        }
        if (m.kind == MessageKind::InitDialog) {
            QTimer::singleShot(0, [&w] { w.clickButton(kButton); });
        }
        return std::intptr_t{0};
    });
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(menuEnabledWhileModal);
    EXPECT_TRUE(static_cast<QMainWindow*>(main->widget())->menuBar()->isEnabled());
}

TEST_F(WindowTest, TrayIconTapReachesTheWindow)
{
    Window* main = createMain(recorder);
    desktop.trayAvailable = false;
    EXPECT_FALSE(addTrayIcon(*main, 7, QIcon()));
    desktop.trayAvailable = true;
    ASSERT_TRUE(addTrayIcon(*main, 7, QIcon()));
    EXPECT_FALSE(addTrayIcon(*main, 7, QIcon()));
    QSystemTrayIcon* icon = trayIconOf(*main, 7);
    ASSERT_NE(icon, nullptr);
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    ASSERT_EQ(recorder.count(MessageKind::TrayCallback, 7), 2);
    EXPECT_EQ(recorder.messages[recorder.messages.size() - 2].code, kLeftButtonDown);
    EXPECT_EQ(recorder.messages.back().code, kOtherMouseEvent);
    EXPECT_TRUE(deleteTrayIcon(*main, 7));
    EXPECT_EQ(trayIconOf(*main, 7), nullptr);
    EXPECT_FALSE(deleteTrayIcon(*main, 7));
}

TEST_F(WindowTest, FakeTimersFireByIdentifierOnVirtualTime)
{
    FakeTimerService timers;
    Window* main = createMain(recorder);
    main->startTimer(1, 300);
    main->startTimer(2, 1000);
    timers.advance(1000);
    ASSERT_EQ(timers.ticks.size(), 4u);
    EXPECT_EQ(timers.ticks[0].at, 300u);
    EXPECT_EQ(timers.ticks[2].at, 900u);
    EXPECT_EQ(timers.ticks[3].id, 2);
    EXPECT_TRUE(main->stopTimer(1));
    timers.advance(1000);
    EXPECT_EQ(recorder.count(MessageKind::Timer, 1), 3);
    EXPECT_EQ(recorder.count(MessageKind::Timer, 2), 2);
    main->destroy();
    EXPECT_FALSE(timers.isArmed(*main, 2));
}

TEST_F(WindowTest, KeysReachTheTopLevelWindowWithTheirModifiers)
{
    Window* main = createMain(recorder);
    QTest::keyClick(main->widget(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(main->widget(), Qt::Key_Q);
    ASSERT_EQ(recorder.count(MessageKind::KeyDown, 'Q'), 2);
    EXPECT_EQ(recorder.count(MessageKind::KeyDown, 0x11), 1);  // the Ctrl key itself
    const auto keyDowns = std::count_if(recorder.messages.begin(), recorder.messages.end(),
                                        [](const Message& m) {
                                            return m.kind == MessageKind::KeyDown && m.id == 'Q' &&
                                                   m.code == kControlKeyDown;
                                        });
    EXPECT_EQ(keyDowns, 1);
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheWindowThread)
{
    bool ranOnWindowThread = false;
    QEventLoop loop;
    std::thread worker([&] {
        sendToWindowThread([&] { ranOnWindowThread = isWindowThread(); });
        postToWindowThread([&loop] { loop.quit(); });
    });
    loop.exec();
    worker.join();
    EXPECT_TRUE(ranOnWindowThread);
}

}  // namespace
}  // namespace lumera::ui
