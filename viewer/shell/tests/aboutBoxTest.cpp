#include "shellFixture.h"

#include "languageState.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"

#include <QPushButton>
#include <QTimer>

#include <map>

namespace lumera::shell {
namespace {

using AboutBoxTest = ShellTest;

// Opens the About box from the menu and runs `inspect` while it is shown.
void whileAboutBoxShown(ui::Window& main, const std::function<void(ui::Window&)>& inspect)
{
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        ui::Window* box = program().aboutBox;
        ASSERT_NE(box, nullptr);
        inspect(*box);
        inspected = true;
    });
    main.chooseMenuCommand(kAboutCommand);
    EXPECT_TRUE(inspected);
}

std::map<int, std::u16string> textsOf(ui::Window& box)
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
    ui::Window* main = startMainWindow();
    std::map<int, std::u16string> first;
    whileAboutBoxShown(*main, [&](ui::Window& box) {
        first = textsOf(box);
        EXPECT_TRUE(box.isShown());
        EXPECT_TRUE(box.hasDoneButton());
        EXPECT_TRUE(box.hasControl(kAboutIcon));
        box.widget()->findChild<QPushButton*>("doneButton")->click();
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
    EXPECT_NE(first[kAboutMakerEmail].find(u'@'), std::u16string::npos);
    EXPECT_TRUE(first[kAboutMakerWeb].starts_with(u"http"));
    EXPECT_EQ(locale::languageState().currentLanguageName, u"English");
    EXPECT_EQ(hookCalls("applyTranslationFile"), 2);

    std::map<int, std::u16string> second;
    whileAboutBoxShown(*main, [&](ui::Window& box) {
        second = textsOf(box);
        box.sendMessage({ui::MessageKind::Command, ui::kIdCancel});
    });
    EXPECT_EQ(second, first);
    EXPECT_EQ(program().mainWindow, main);
}

TEST_F(AboutBoxTest, ExitWhileItIsOpenEndsTheProgram)
{
    ui::Window* main = startMainWindow();
    whileAboutBoxShown(*main, [&](ui::Window&) { exitProgram(*main); });
    EXPECT_EQ(desktop.endedWithStatus, std::vector<int>{0});
    EXPECT_EQ(program().aboutBox, nullptr);
    EXPECT_EQ(program().mainWindow, nullptr);
}

}  // namespace
}  // namespace lumera::shell
