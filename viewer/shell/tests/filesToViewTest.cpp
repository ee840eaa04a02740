#include "shellFixture.h"

#include "pipelineHooks.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"
#include "trayIcon.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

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
    EXPECT_EQ(window->controlText(kClearButton), u"Clear");
    EXPECT_EQ(window->controlText(kDeleteButton), u"Delete");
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

TEST_F(FilesToViewTest, DoneAndCancelHideTheWindowForTheRestOfTheRun)
{
    struct Case {
        const char* name;
        void (*close)(ui::Window&);
    };
    const Case cases[] = {
        {"Done", [](ui::Window& w) { w.widget()->findChild<QPushButton*>("doneButton")->click(); }},
        {"Escape", [](ui::Window& w) { QTest::keyClick(w.widget(), Qt::Key_Escape); }},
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
