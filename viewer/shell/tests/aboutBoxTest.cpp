/*
 * Drives the About box through the menu bar of a real main window and checks its texts, its ways
 * of closing, its layout and its links. The menu command does not return while the box is open, so
 * each test hands over an inspection that runs inside the box's own event loop and has to end by
 * closing the box. What must be compared afterwards is copied out first, because the box is gone
 * by then. The pointer in program() tells whether the box exists, and the fixture's desktop
 * records opened addresses, messages and the exit status.
 */
#include "viewer/shell/tests/shellFixture.h"

#include "viewer/locale/languageState.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <map>

namespace lumera::shell {
namespace {

using AboutBoxTest = ShellTest;

// Opens the About box from the menu and runs `inspect` while it is shown.
void whileAboutBoxShown(platform::qt::Window& main, const std::function<void(platform::qt::Window&)>& inspect)
{
    // Stays false when the inspection never runs or its assertion on the box fails, since a failed
    // ASSERT in the lambda leaves only the lambda. The check after the command then reports it.
    bool inspected = false;
    // Queued before the command because the command blocks until the box closes; the zero-delay
    // timer fires in the box's event loop. The captures by reference hold because this function is
    // still waiting at that moment.
    QTimer::singleShot(0, [&] {
        platform::qt::Window* box = program().aboutBox;
        ASSERT_NE(box, nullptr);
        inspect(*box);
        inspected = true;
    });
    main.chooseMenuCommand(kAboutCommand);
    EXPECT_TRUE(inspected);
}

// Returns copies, so the texts of two successive boxes can be compared after both have closed.
std::map<int, std::u16string> textsOf(platform::qt::Window& box)
{
    std::map<int, std::u16string> texts;
    for (int id : {kAboutProductName, kAboutDescription, kAboutVersionLabel, kAboutVersion,
                   kAboutRightsLabel, kAboutRightsYear, kAboutProducedLabel, kAboutMakerName,
                   kAboutMakerEmail, kAboutMakerWeb}) {
        texts[id] = box.controlText(id);
    }
    return texts;
}

TEST_F(AboutBoxTest, ShowsProductVersionAndMakerAndDoneCloses)
{
    platform::qt::Window* main = startMainWindow();
    std::map<int, std::u16string> first;
    whileAboutBoxShown(*main, [&](platform::qt::Window& box) {
        first = textsOf(box);
        EXPECT_TRUE(box.isShown());
        EXPECT_TRUE(box.hasDoneButton());
        EXPECT_TRUE(box.hasControl(kAboutIcon));
        // The click closes the box, so it comes last, after everything has been read from the box.
        box.widget()->findChild<QPushButton*>(platform::qt::kDoneButtonObjectName)->click();
    });
    EXPECT_EQ(program().aboutBox, nullptr);
    EXPECT_EQ(first[kAboutProductName], u"Lumera");
    EXPECT_EQ(first[kAboutVersionLabel], u"Version");
    EXPECT_EQ(first[kAboutVersion], u"1.0");
    EXPECT_EQ(first[kAboutRightsYear], u"2010");
    EXPECT_EQ(first[kAboutProducedLabel], u"Produced");
    EXPECT_FALSE(first[kAboutDescription].empty());
    EXPECT_FALSE(first[kAboutRightsLabel].empty());
    // The placeholders of the resource give way to the maker's details.
    EXPECT_NE(first[kAboutMakerName], u"Maker");
    // Only the shape of the address is checked, so the maker's details can change without touching
    // the test.
    EXPECT_NE(first[kAboutMakerEmail].find(u'@'), std::u16string::npos);
    EXPECT_TRUE(first[kAboutMakerWeb].starts_with(u"http"));
    EXPECT_EQ(locale::languageState().currentLanguageName, u"English");
    // One call comes from creating the main window and one from opening the box. The count is
    // taken before the box opens a second time.
    EXPECT_EQ(hookCalls("applyTranslationFile"), 2);

    std::map<int, std::u16string> second;
    // A second opening, closed by the cancel command this time, must show the same texts as the
    // first.
    whileAboutBoxShown(*main, [&](platform::qt::Window& box) {
        second = textsOf(box);
        box.sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdCancel});
    });
    EXPECT_EQ(second, first);
    EXPECT_EQ(program().mainWindow, main);
}

TEST_F(AboutBoxTest, EscapeAndEnterCloseItAndDoneHasTheFocus)
{
    platform::qt::Window* main = startMainWindow();
    // Each key needs a newly opened box, because the key before it has closed the last one.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Enter");
        bool focusOnDone = false;
        whileAboutBoxShown(*main, [&](platform::qt::Window& box) {
            QWidget* focused = box.widget()->focusWidget();
            // Noted before the key is sent, because the key closes the box and its focus can't be
            // asked for afterwards.
            focusOnDone = focused != nullptr && focused->objectName() == platform::qt::kDoneButtonObjectName;
            QTest::keyClick(focused != nullptr ? focused : box.widget(), key);
        });
        EXPECT_TRUE(focusOnDone);
        EXPECT_EQ(program().aboutBox, nullptr);
        // The focus goes back to where it was.
        EXPECT_EQ(main->widget()->focusWidget(), program().filesToViewWindow->controlWidget(kFileListBox));
    }
    EXPECT_EQ(program().mainWindow, main);
    EXPECT_TRUE(program().filesToViewWindow->isShown());
}

TEST_F(AboutBoxTest, LabelsShareBaselinesClearOfTheIconAndAddressesAreLinks)
{
    platform::qt::Window* main = startMainWindow();
    whileAboutBoxShown(*main, [&](platform::qt::Window& box) {
        auto rect = [&](int id) { return box.controlWidget(id)->geometry(); };
        // Labels of one row start on one line; the same font gives them one baseline.
        EXPECT_EQ(rect(kAboutVersionLabel).top(), rect(kAboutVersion).top());
        EXPECT_EQ(rect(kAboutRightsLabel).top(), rect(kAboutRightsYear).top());
        EXPECT_EQ(rect(kAboutProducedLabel).top(), rect(kAboutMakerName).top());
        EXPECT_FALSE(rect(kAboutIcon).intersects(rect(kAboutDescription)));
        EXPECT_FALSE(rect(kAboutIcon).intersects(rect(kAboutProductName)));

        // The e-mail label is clicked first, so entry 0 of the recorded addresses is the mail link
        // and entry 1 the web link.
        QTest::mouseClick(box.controlWidget(kAboutMakerEmail), Qt::LeftButton);
        QTest::mouseClick(box.controlWidget(kAboutMakerWeb), Qt::LeftButton);
        box.sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdOk});
    });
    ASSERT_EQ(desktop.openedWithDefaultHandler.size(), 2u);
    EXPECT_TRUE(desktop.openedWithDefaultHandler[0].starts_with(u"mailto:"));
    EXPECT_NE(desktop.openedWithDefaultHandler[0].find(u'@'), std::u16string::npos);
    EXPECT_TRUE(desktop.openedWithDefaultHandler[1].starts_with(u"http"));
}

TEST_F(AboutBoxTest, ALinkThatNothingOpensNamesItsAddress)
{
    platform::qt::Window* main = startMainWindow();
    desktop.openSucceeds = false;
    whileAboutBoxShown(*main, [&](platform::qt::Window& box) {
        QTest::mouseClick(box.controlWidget(kAboutMakerEmail), Qt::LeftButton);
        QTest::mouseClick(box.controlWidget(kAboutMakerWeb), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(desktop.messageBoxes.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(desktop.messageBoxes[i].caption, u"Information");
            // The box owns the message, not the main window, since the box is the window the user
            // is working in.
            EXPECT_EQ(desktop.messageBoxes[i].owner, &box);
        }
        const std::u16string email = box.controlText(kAboutMakerEmail);
        const std::u16string web = box.controlText(kAboutMakerWeb);
        EXPECT_NE(desktop.messageBoxes[0].text.find(email), std::u16string::npos);
        // The desktop is handed the address with its scheme, but the message names it as the label
        // shows it.
        EXPECT_EQ(desktop.messageBoxes[0].text.find(u"mailto:"), std::u16string::npos);
        EXPECT_NE(desktop.messageBoxes[1].text.find(web), std::u16string::npos);
        box.sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdOk});
    });
}

TEST_F(AboutBoxTest, ExitWhileItIsOpenEndsTheProgram)
{
    platform::qt::Window* main = startMainWindow();
    // Exit is called from within the box's event loop, so the box has to close and the waiting
    // menu command has to return although the main window is ending too.
    whileAboutBoxShown(*main, [&](platform::qt::Window&) { exitProgram(*main); });
    // Comparing the whole vector also proves that the program ended just once.
    EXPECT_EQ(desktop.endedWithStatus, std::vector<int>{0});
    EXPECT_EQ(program().aboutBox, nullptr);
    EXPECT_EQ(program().mainWindow, nullptr);
}

}  // namespace
}  // namespace lumera::shell
