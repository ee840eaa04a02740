#include "shellFixture.h"

#include "pipelineHooks.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"
#include "trayIcon.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <map>
#include <stdexcept>

namespace lumera::shell {
namespace {

class FilesToViewTest : public ShellTest {
protected:
    ui::Window& startWithFiles(std::initializer_list<std::u16string> paths)
    {
        startMainWindow();
        ui::Window& window = *program().filesToViewWindow;
        for (const std::u16string& path : paths) {
            window.listBoxAdd(kFileListBox, path);
        }
        return window;
    }
    // Selects an entry as the user does, with the mouse.
    static void clickEntry(ui::Window& window, int index)
    {
        auto* list = window.widget()->findChild<QListWidget*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(index)).center());
    }
};

TEST_F(FilesToViewTest, CreationTranslatesThenFillsTheListBox)
{
    startMainWindow();
    EXPECT_EQ(hookLog, (std::vector<std::string>{"applyTranslationFile", "refreshFileListBox"}));
    ui::Window* window = program().filesToViewWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->controlText(kFilesToViewLabel), u"Files to View");
    EXPECT_EQ(window->controlText(kFilesToViewExtraLabel), u"");
    EXPECT_EQ(window->controlText(kClearButton), u"&Clear");
    EXPECT_EQ(window->controlText(kDeleteButton), u"De&lete");
    EXPECT_EQ(window->listBoxCount(kFileListBox), 0);
}

TEST_F(FilesToViewTest, SelectingAnEntryStartsItsTextDisplay)
{
    ui::Window& window = startWithFiles({u"\\My Documents\\a.txt", u"\\My Documents\\b.rtf"});
    clickEntry(window, 1);
    EXPECT_EQ(selectedPath(), u"\\My Documents\\b.rtf");
    EXPECT_EQ(hookCalls("startTextDisplay"), 1);
    EXPECT_EQ(hookPaths.back(), u"\\My Documents\\b.rtf");
}

TEST_F(FilesToViewTest, DeleteRemovesTheSelectedEntryAndKeepsTheText)
{
    ui::Window& window = startWithFiles({u"\\My Documents\\a.txt", u"\\My Documents\\b.rtf"});
    window.sendMessage({ui::MessageKind::Command, kFileListBox, ui::kListBoxSelectionChange});
    EXPECT_EQ(selectedPath(), u"");
    window.clickButton(kDeleteButton);
    EXPECT_EQ(hookCalls("removeWatchedFile"), 0);

    clickEntry(window, 0);
    window.editSetText(kTextEditBox, u"text of a");
    hookPaths.clear();
    window.clickButton(kDeleteButton);
    window.clickButton(kDeleteButton);
    EXPECT_EQ(hookPaths, (std::vector<std::u16string>{u"\\My Documents\\a.txt", u"\\My Documents\\a.txt"}));
    EXPECT_EQ(selectedPath(), u"\\My Documents\\a.txt");
    EXPECT_EQ(window.controlText(kTextEditBox), u"text of a");
}

TEST_F(FilesToViewTest, ClearEmptiesTheListOnly)
{
    ui::Window& window = startWithFiles({u"\\a.txt"});
    clickEntry(window, 0);
    window.editSetText(kTextEditBox, u"shown");
    window.clickButton(kClearButton);
    EXPECT_EQ(hookCalls("clearWatchedFiles"), 1);
    EXPECT_EQ(window.controlText(kTextEditBox), u"shown");
    EXPECT_EQ(selectedPath(), u"\\a.txt");
}

TEST_F(FilesToViewTest, EscapeLeavesTheWindowAsItIs)
{
    ui::Window& window = startWithFiles({u"\\a.txt"});
    QTest::keyClick(window.controlWidget(kFileListBox), Qt::Key_Escape);
    QTest::keyClick(window.widget(), Qt::Key_Escape);
    EXPECT_TRUE(window.isShown());
    EXPECT_EQ(window.listBoxCount(kFileListBox), 1);
}

TEST_F(FilesToViewTest, TheListBoxHasTheFocusAtStartAndTabReachesEveryControl)
{
    ui::Window& window = startWithFiles({});
    program().mainWindow->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program().mainWindow->widget()));
    EXPECT_EQ(window.widget()->focusWidget(), window.controlWidget(kFileListBox));
    for (int id : {kTextEditBox, kClearButton, kDeleteButton}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window.controlWidget(id)) << id;
    }
}

// Maximised, the list and the text box take the width, the text box the height, and the
// buttons stay at the bottom at their size; shrunk, nothing gets smaller than its template.
TEST_F(FilesToViewTest, TheWindowGrowsAsDesktopLayoutsDo)
{
    ui::Window& window = startWithFiles({});
    QWidget* main = program().mainWindow->widget();
    auto rects = [&] {
        std::map<int, QRect> r;
        for (int id : {kFilesToViewLabel, kFilesToViewExtraLabel, kFileListBox, kTextEditBox, kClearButton, kDeleteButton}) {
            r[id] = window.controlWidget(id)->geometry();
        }
        return r;
    };
    main->resize(1, 1);
    QCoreApplication::processEvents();
    const std::map<int, QRect> natural = rects();
    const QSize minimum = main->size();
    EXPECT_GT(minimum.width(), 1);
    EXPECT_LE(natural.at(kDeleteButton).bottom(), window.controlWidget(kFileListBox)->parentWidget()->height());

    main->resize(minimum + QSize(800, 600));
    QCoreApplication::processEvents();
    const std::map<int, QRect> grown = rects();
    EXPECT_EQ(grown.at(kFilesToViewLabel), natural.at(kFilesToViewLabel));
    EXPECT_EQ(grown.at(kFileListBox), natural.at(kFileListBox).adjusted(0, 0, 800, 0));
    EXPECT_EQ(grown.at(kTextEditBox), natural.at(kTextEditBox).adjusted(0, 0, 800, 600));
    EXPECT_EQ(grown.at(kClearButton), natural.at(kClearButton).translated(0, 600));
    EXPECT_EQ(grown.at(kDeleteButton), natural.at(kDeleteButton).translated(800, 600));
    EXPECT_EQ(grown.at(kFilesToViewExtraLabel).size(), natural.at(kFilesToViewExtraLabel).size() + QSize(800, 0));
}

TEST_F(FilesToViewTest, DoneHidesTheWindowForTheRestOfTheRun)
{
    struct Case {
        const char* name;
        void (*close)(ui::Window&);
    };
    const Case cases[] = {
        {"Done", [](ui::Window& w) { w.widget()->findChild<QPushButton*>(ui::kDoneButtonObjectName)->click(); }},
        {"IDCANCEL", [](ui::Window& w) { w.sendMessage({ui::MessageKind::Command, ui::kIdCancel}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Window& window = startWithFiles({});
        ui::Window& main = *program().mainWindow;
        c.close(window);
        EXPECT_FALSE(window.isShown());
        EXPECT_EQ(program().filesToViewWindow, &window);

        emit ui::trayIconOf(main, kTrayIconId)->activated(QSystemTrayIcon::Trigger);
        main.chooseMenuCommand(kHideCommand);
        emit ui::trayIconOf(main, kTrayIconId)->activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(main.isShown());
        EXPECT_FALSE(window.isShown());
        // The list keeps working while the window is hidden.
        EXPECT_EQ(window.listBoxAdd(kFileListBox, u"\\later.txt"), 0);
        exitProgram(main);
        flushDeletes();
    }
}

TEST_F(FilesToViewTest, FaultInAHookIsAnsweredWithZero)
{
    ui::Window& window = startWithFiles({u"\\a.txt"});
    pipelineHooks().startTextDisplay = [](const std::u16string&) {
        throw std::runtime_error("display failed");
    };
    window.listBoxSelect(kFileListBox, 0);
    EXPECT_EQ(window.sendMessage({ui::MessageKind::Command, kFileListBox, ui::kListBoxSelectionChange}), 0);
    EXPECT_NE(debug.text().find(u"fault caught in Files-to-View window: display failed"),
              std::u16string::npos);
    window.clickButton(kClearButton);
    EXPECT_EQ(hookCalls("clearWatchedFiles"), 1);
}

}  // namespace
}  // namespace lumera::shell
