// The language dialog, the language change, the translation files and the help launcher, through
// the real windows on a temporary device.
#include "viewer/shell/tests/shellFixture.h"

#include "platform/DesktopLanguage.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/fake/TemporaryDevice.h"
#include "platform/TextConversion.h"
#include "viewer/locale/UiStrings.h"
#include "viewer/locale/interfaceTexts.h"
#include "viewer/locale/languageChange.h"
#include "viewer/locale/languageList.h"
#include "viewer/locale/languageState.h"
#include "viewer/shell/programLocaleHost.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"
#include "platform/qt/trayIcon.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace lumera::shell {
namespace {

// Host-style relative paths with a closing slash, so a file name can be appended directly. The
// program itself reports the same places with backslashes.
constexpr char kEmn[] = "Program Files/Lumera/emn/";
constexpr char kHelp[] = "Program Files/Lumera/Help/";

// The accented letters are UTF-8 bytes. Some literals are split in two, as in "\xC3\xA7" "aise",
// because a hex escape swallows every hex digit after it and would take the "a" as part of the
// number.
const std::string kFrench =
    "Type=MENUITEM;Property=40004;Text=\"Aide\"\n"
    "Type=DIALOG;Property=20011;Text=\"Choisissez la langue :\"\n"
    "Type=DIALOG;Property=40009;Text=\"Choisir\"\n"
    "Type=DIALOG;Property=1079;Text=\"Fichiers \xC3\xA0 afficher\"\n"
    "Type=DIALOG;Property=40013;Text=\"Version fran\xC3\xA7" "aise\"\n"
    "Type=DIALOG;Property=20010;Text=\"R\xC3\xA9" "alis\xC3\xA9 par\"\n"
    "Type=STRINGTABLE;Property=115;Text=\"Renseignement\"\n"
    "Type=STRINGTABLE;Property=116;Text=\"Le fichier manque.\"\n"
    "Type=STRINGTABLE;Property=117;Text=\"Aide introuvable.\"\n";
// Strings 116 and 117 are absent, which lets a test see what happens to a text that the newly
// chosen language does not supply.
const std::string kEnglish =
    "Type=MENUITEM;Property=40004;Text=\"Help\"\n"
    "Type=DIALOG;Property=20011;Text=\"Select Language:\"\n"
    "Type=DIALOG;Property=1079;Text=\"Files to View\"\n"
    "Type=STRINGTABLE;Property=115;Text=\"Information\"\n";

// Texts of the files and the table are in the device's ANSI code page (UTF-8).
std::u16string widened(const char* ansi)
{
    return platform::ansiToWide(ansi);
}

// A translation names its controls, menu items and strings by number: each number of the
// interface texts is one that the resources hold, or its text would never be shown.
TEST(InterfaceTexts, EachNumberIsAControlMenuItemOrStringOfTheResources)
{
    const Resources& resources = programResources();
    // Only the first popup of the main menu is searched. at() throws if the menu or its popup is
    // missing, so a broken resource table fails the test instead of being read out of range.
    const auto& items = resources.menus.at(kMainMenu).popups.at(0).items;
    for (const locale::InterfaceText& entry : locale::kInterfaceTexts) {
        SCOPED_TRACE(std::string(entry.key));
        switch (entry.destination) {
        case locale::TextDestination::MenuItem:
            EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                    [&](const platform::qt::MenuItem& item) { return item.command == entry.number; }));
            break;
        case locale::TextDestination::Control:
            // The Done button is the window's own, in every window's title area.
            if (entry.number == locale::kDoneButtonControl) {
                // No dialog template is searched for this number. It only has to equal the number
                // that the window layer gives its Ok command.
                EXPECT_EQ(entry.number, platform::qt::kIdOk);
                break;
            }
            // A control number passes if some dialog has it. The table entry does not say which
            // dialog, so this does not prove that the text reaches a particular window.
            EXPECT_TRUE(std::any_of(resources.dialogs.begin(), resources.dialogs.end(), [&](const auto& dialog) {
                const auto& controls = dialog.second.controls;
                return std::any_of(controls.begin(), controls.end(),
                                   [&](const platform::qt::ControlTemplate& control) { return control.id == entry.number; });
            }));
            break;
        case locale::TextDestination::String:
            EXPECT_TRUE(resources.strings.contains(entry.number));
            break;
        }
    }
}

// Fixture for the tests below. It gives the program state a temporary device and an install
// folder, starts the real main window, and offers helpers that drive the modal language dialog and
// read the menu bar.
class LanguageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The root has to be set before the files object, which is made from it. The main window
        // is started last, once the files, the install folder and the locale object are all in
        // place.
        state.deviceRoot = device.root();
        state.files = platform::createHostFiles(*state.deviceRoot);
        state.installFolder = u"\\Program Files\\Lumera";
        state.language = std::make_unique<ProgramLocale>(state);
        main = startMainWindow();
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override
    {
        // The base teardown runs first, while the files and the device root still exist. Only then
        // are they dropped, the files before the root they were made from.
        ShellTest::TearDown();
        state.files.reset();
        state.deviceRoot.reset();
        state.installFolder.clear();
    }

    // Opens the language dialog from the menu and runs `act` while it is shown; Ok ends it.
    void withLanguageDialog(const std::function<void(platform::qt::Window&)>& act)
    {
        bool acted = false;
        // Choosing the command does not return until the modal dialog has closed, so the work is
        // queued beforehand and runs inside the dialog's own event loop. A failed ASSERT leaves
        // only this lambda, and acted then stays false, which the check after the command reports.
        QTimer::singleShot(0, [&] {
            platform::qt::Window* dialog = program().languageDialog;
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            acted = true;
            // The action may have closed the dialog itself, so the shared pointer is looked at
            // again before Ok is pressed.
            if (program().languageDialog != nullptr) {
                dialog->clickButton(kLanguageOkButton);
            }
        });
        main->chooseMenuCommand(kLanguageCommand);
        EXPECT_TRUE(acted);
        EXPECT_EQ(program().languageDialog, nullptr);
    }

    // Selects the entries of the named languages (the table's names), then presses Select.
    static void select(platform::qt::Window& dialog, const std::vector<std::u16string>& names)
    {
        // An entry may show the language's own name first, as in "Deutsch — German", so the
        // table's name is extracted from each entry before comparing. A name that is not found is
        // reported, but Select is still pressed with whatever was selected.
        for (const std::u16string& name : names) {
            bool found = false;
            for (int i = 0; i < dialog.listBoxCount(kLanguageList); ++i) {
                std::u16string text;
                if (dialog.listBoxText(kLanguageList, i, text) &&
                    platform::ansiToWide(locale::displayNameOfListEntry(platform::wideToAnsi(text))) == name) {
                    dialog.listBoxSetSelected(kLanguageList, i, true);
                    found = true;
                }
            }
            EXPECT_TRUE(found) << std::string(name.begin(), name.end());
        }
        dialog.clickButton(kSelectLanguageButton);
        // The selection is cleared afterwards because the list holds several at once, and a second
        // call in the same dialog would otherwise apply the earlier languages too.
        for (int i = 0; i < dialog.listBoxCount(kLanguageList); ++i) {
            dialog.listBoxSetSelected(kLanguageList, i, false);
        }
    }

    // Tests compare this pointer before and after a change. A different widget means that the menu
    // bar was rebuilt, the same one that it was kept.
    QWidget* menuBarWidget() const { return qobject_cast<QMainWindow*>(main->widget())->menuWidget(); }

    // The menu bar text begins with the popup's title and a slash, so "Aide/&Aide" gives "Aide".
    // Without a slash the whole text is returned.
    std::u16string popupTitle() const
    {
        const std::u16string text = main->menuBarText();
        return text.substr(0, text.find(u'/'));
    }

    platform::TemporaryDevice device;
    platform::qt::Window* main = nullptr;
};

TEST_F(LanguageTest, ListsTheLanguagesSortedIgnoringCaseWithNoneSelected)
{
    // The second visit shows that the list is filled afresh: still 143 entries, not doubled, and
    // again with nothing selected.
    for (int visit = 0; visit < 2; ++visit) {
        withLanguageDialog([&](platform::qt::Window& dialog) {
            EXPECT_TRUE(dialog.hasDoneButton());
            EXPECT_EQ(dialog.controlText(kLanguageLabel), u"Select Language:");
            EXPECT_EQ(dialog.controlText(kLanguageExtraLabel), u"");
            ASSERT_EQ(dialog.listBoxCount(kLanguageList), 143);
            EXPECT_TRUE(dialog.listBoxSelectedIndexes(kLanguageList).empty());
            // In the order of the table's names, each beside the language's own name.
            std::u16string previous;
            for (int i = 0; i < 143; ++i) {
                std::u16string text;
                ASSERT_TRUE(dialog.listBoxText(kLanguageList, i, text));
                const std::u16string name =
                    platform::ansiToWide(locale::displayNameOfListEntry(platform::wideToAnsi(text)));
                // The empty starting value sorts before any name, so the first comparison passes.
                // Equal neighbours are allowed.
                EXPECT_LE(QString::fromStdU16String(previous).compare(QString::fromStdU16String(name),
                                                                       Qt::CaseInsensitive), 0);
                previous = name;
            }
            std::u16string first;
            ASSERT_TRUE(dialog.listBoxText(kLanguageList, 0, first));
            EXPECT_EQ(first, u"AbenakiPenobscot");
            std::vector<std::u16string> entries;
            for (int i = 0; i < 143; ++i) {
                std::u16string text;
                dialog.listBoxText(kLanguageList, i, text);
                entries.push_back(text);
            }
            // English has the same name in both forms, so its entry is the single word without a
            // dash.
            for (const std::u16string own : {u"Deutsch \u2014 German", u"Fran\u00e7ais \u2014 French",
                                             u"\u65e5\u672c\u8a9e \u2014 Japanese", u"English"}) {
                EXPECT_NE(std::find(entries.begin(), entries.end(), own), entries.end());
            }
            if (visit == 0) {
                select(dialog, {u"English"});  // a missing file: nothing but the message
            }
        });
    }
    // Only the first visit pressed Select, and the English file does not exist on this device,
    // hence exactly one message.
    EXPECT_EQ(desktop.messageBoxes.size(), 1u);
}

TEST_F(LanguageTest, FrenchAndBackToEnglishRebuildTheMenuBarTwiceAndTheSameLanguageNever)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    device.writeFile(std::string(kEmn) + "Lumera.emn.eng", kEnglish);
    // The address is kept only for comparison with the later bars. It is never followed, since
    // this bar is replaced during the test.
    const QWidget* englishBar = menuBarWidget();
    withLanguageDialog([&](platform::qt::Window& dialog) {
        select(dialog, {u"French"});
        const QWidget* frenchBar = menuBarWidget();
        EXPECT_NE(frenchBar, englishBar);
        // The menu number goes with the language: 53500 after French here, and 107 again after the
        // return to English below.
        EXPECT_EQ(locale::languageState().currentMenuId, 53500);
        EXPECT_EQ(locale::languageState().currentLanguageCode, u"fre");
        EXPECT_EQ(locale::languageState().currentLanguageName, u"French");
        // The first 11 characters are the title "Aide", the slash, the first item "&Aide" and the
        // newline, 4 + 1 + 5 + 1.
        EXPECT_EQ(main->menuBarText().substr(0, 11), u"Aide/&Aide\n");  // the title from the file
        // The dialog's own label and button at once; the Files-to-View window too.
        EXPECT_EQ(dialog.controlText(kLanguageLabel), u"Choisissez la langue :");
        EXPECT_EQ(dialog.controlText(kSelectLanguageButton), u"Choisir");
        EXPECT_EQ(program().filesToViewWindow->controlText(kFilesToViewLabel), widened("Fichiers \xC3\xA0 afficher"));
        EXPECT_EQ(locale::uiStrings().text(116), u"Le fichier manque.");
        // The menu bar made during the modal dialog is as disabled as the one it replaced.
        EXPECT_FALSE(menuBarWidget()->isEnabled());

        // Choosing the language already shown must keep the bar but still cost one repaint, which
        // is how the test sees that the texts were applied again.
        const int repaints = main->repaintRequests();
        select(dialog, {u"French"});
        EXPECT_EQ(menuBarWidget(), frenchBar);
        EXPECT_EQ(main->repaintRequests(), repaints + 1);  // the file was read again

        select(dialog, {u"English"});
        EXPECT_NE(menuBarWidget(), frenchBar);
        EXPECT_EQ(locale::languageState().currentMenuId, 107);
        EXPECT_EQ(dialog.controlText(kLanguageLabel), u"Select Language:");
    });
    // Closing the dialog enables the main window again, and that must include the bar that was
    // created while it was disabled.
    EXPECT_TRUE(menuBarWidget()->isEnabled());
    EXPECT_EQ(popupTitle(), u"Help");
    EXPECT_TRUE(desktop.messageBoxes.empty());
    // A string the English file does not give keeps the French text.
    EXPECT_EQ(locale::uiStrings().text(116), u"Le fichier manque.");
    EXPECT_EQ(locale::uiStrings().text(115), u"Information");
}

TEST_F(LanguageTest, TheTrayIconsTooltipSpeaksTheNewLanguage)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre",
                     kFrench + "Type=STRINGTABLE;Property=128;Text=\"%1 fichiers, %2 en attente\"\n");
    // One file in the list makes %1 equal to 1, and nothing is waiting, so %2 is 0.
    program().filesToViewWindow->listBoxAdd(kFileListBox, u"\\a.doc");
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"French"}); });
    // Pending events run before the tooltip is read, so an update that was posted rather than made
    // at once is counted as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::qt::trayIconOf(*main, kTrayIconId)->toolTip(), "Lumera\n1 fichiers, 0 en attente");
}

TEST_F(LanguageTest, TheMenuItemLineTitlesThePopup)
{
    // The keys here are a, b and c instead of Type, Property and Text, and the file is still
    // understood. Neither line carries number 40004, yet both count as titles, and the later one,
    // "Zweite", is what remains.
    device.writeFile(std::string(kEmn) + "Lumera.emn.deu",
                     "a=MENUITEM;b=1;c=\"Erste\"\na=MENUITEM;b=2;c=\"Zweite\"\n");
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"German"}); });
    EXPECT_EQ(popupTitle(), u"Zweite");
    EXPECT_NE(main->menuBarText().find(u"Zweite/&Hilfe\n"), std::u16string::npos)
        << "the items keep the menu resource's texts";
}

TEST_F(LanguageTest, EnglishWhileEnglishIsShownKeepsTheMenuBarAndItsTitle)
{
    // The file offers a popup title and a dialog label. With English already shown no new bar is
    // made, so the title is ignored, while the label "Pick:" is applied at once.
    device.writeFile(std::string(kEmn) + "Lumera.emn.eng",
                     "a=MENUITEM;b=40004;c=\"Hilfe\"\na=DIALOG;b=20011;c=\"Pick:\"\n");
    const QWidget* bar = menuBarWidget();
    withLanguageDialog([&](platform::qt::Window& dialog) {
        select(dialog, {u"English"});
        EXPECT_EQ(dialog.controlText(kLanguageLabel), u"Pick:");
    });
    EXPECT_EQ(menuBarWidget(), bar);
    EXPECT_EQ(popupTitle(), u"&Help");
    // No translated menu was created, because the bar from the start is still in use.
    EXPECT_EQ(locale::languageState().translationMenu, nullptr);
    EXPECT_EQ(locale::languageState().currentLanguageName, u"English");
}

TEST_F(LanguageTest, AMissingFileSaysSoOncePerLanguageAndChangesNothing)
{
    const std::u16string english = u"The required file is not available.";
    // files holds the language codes whose translation file exists during the case, and messages
    // the expected boxes in order.
    struct Case {
        const char* name;
        std::vector<std::u16string> selected;
        std::vector<const char*> files;
        std::u16string expectedCode;
        std::vector<std::u16string> messages;
    };
    // Selections are handled in list order and only the first can be applied. With French and
    // German selected and only the German file present, the French one is reported missing and
    // German is not applied in its place. With only the French file present, French is applied
    // first, so the report about German is already in French.
    const Case cases[] = {
        {"missing", {u"German"}, {}, u"eng", {english}},
        {"first applied, then the second only looked for", {u"French", u"German"}, {"fre"}, u"fre",
         {u"Le fichier manque."}},
        {"first missing: nothing applied", {u"French", u"German"}, {"deu"}, u"eng", {english}},
        {"both missing", {u"French", u"German"}, {}, u"eng", {english, english}},
        {"the name with an accent finds its row", {u"Patois d\u00b4Ille et Villaine"}, {"piv"}, u"piv", {}},
        {"nothing selected", {}, {"fre"}, u"eng", {}},
    };
    static const ResourceStringTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in English with the resource strings. Otherwise the French texts of an
        // earlier case would show up in the next case's messages.
        locale::languageState().currentLanguageCode = locale::kEnglishCode;
        locale::uiStrings().loadUiStrings(table);
        desktop.messageBoxes.clear();
        for (const char* code : c.files) {
            // Every file gets the same French content. The code in the file name alone decides
            // which language it serves.
            device.writeFile(std::string(kEmn) + "Lumera.emn." + code, kFrench);
        }
        // Kept as an address to compare with the owner of each box. The dialog is gone by then, so
        // it must not be used for anything else.
        platform::qt::Window* shownDialog = nullptr;
        withLanguageDialog([&](platform::qt::Window& dialog) {
            shownDialog = &dialog;
            select(dialog, c.selected);
        });
        std::vector<std::u16string> texts;
        for (const platform::qt::MessageBoxRequest& box : desktop.messageBoxes) {
            EXPECT_EQ(box.owner, shownDialog);
            texts.push_back(box.text);
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(locale::languageState().currentLanguageCode, c.expectedCode);
        for (const char* code : c.files) {
            // The next case may need this language to be missing.
            std::filesystem::remove(device.host() / (std::string(kEmn) + "Lumera.emn." + code));
        }
    }
}

TEST_F(LanguageTest, TheAboutBoxShowsTheTranslatedLabels)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"French"}); });
    std::u16string version, produced;
    // The About box is modal too, so its labels are read and its Ok command sent from a queued
    // call that runs inside its loop.
    QTimer::singleShot(0, [&] {
        platform::qt::Window* box = program().aboutBox;
        ASSERT_NE(box, nullptr);
        version = box->controlText(kAboutVersionLabel);
        produced = box->controlText(kAboutProducedLabel);
        box->sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdOk});
    });
    main->chooseMenuCommand(kAboutCommand);
    EXPECT_EQ(version, widened("Version fran\xC3\xA7" "aise"));
    EXPECT_EQ(produced, widened("R\xC3\xA9" "alis\xC3\xA9 par"));
    EXPECT_EQ(locale::languageState().currentLanguageName, u"French");

    // The file gone: opening the box again changes nothing and shows nothing.
    std::filesystem::remove(device.host() / (std::string(kEmn) + "Lumera.emn.fre"));
    QTimer::singleShot(0, [&] {
        version = program().aboutBox->controlText(kAboutVersionLabel);
        program().aboutBox->sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdOk});
    });
    main->chooseMenuCommand(kAboutCommand);
    // The label is back to the English text although French was chosen, so the box takes its
    // labels from the file each time it opens and does not keep those read at the language change.
    EXPECT_EQ(version, u"Version");
    EXPECT_TRUE(desktop.messageBoxes.empty());
}

// The shell's answer comes later, on the window thread: the failure box follows it.
TEST_F(LanguageTest, HelpOpensTheCurrentLanguagesPageElseTheEnglishOne)
{
    // Help pages are named by the language code twice, as the folder and inside the file name, for
    // example fre/index.fre.htm.
    const std::filesystem::path french = std::string(kHelp) + "fre/index.fre.htm";
    const std::filesystem::path english = std::string(kHelp) + "eng/index.eng.htm";
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"French"}); });

    // Two kinds of failure are told apart here. openSucceeds is the immediate answer of the
    // desktop, while handlerProgram names a real process whose exit status decides later.
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> pages;
        bool openSucceeds;
        std::string handlerProgram;  // a real handler process, or none
        std::filesystem::path opened;  // empty: a message instead
        std::u16string message;
        std::u16string caption;
    };
    // The missing-page text comes from string 117 of the French file. That file has neither the
    // caption nor the start failure text, so these stay English. The programs true and false do
    // nothing but exit with 0 and 1.
    const Case cases[] = {
        {"own page", {french, english}, true, "", french, u"", u""},
        {"English page", {english}, true, "", english, u"", u""},
        {"no page: the French file's text, the English caption", {}, true, "", {},
         u"Aide introuvable.", u"Error"},
        {"the shell fails", {french}, false, "", french, u"Failed to start help.", u"Error"},
        {"a handler process that ends with 0", {french}, true, "true", french, u"", u""},
        {"a handler process that ends with 1", {french}, true, "false", french,
         u"Failed to start help.", u"Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pages of the previous case are removed, since a leftover French page would be chosen
        // ahead of the English one.
        std::filesystem::remove_all(device.host() / kHelp);
        for (const auto& page : c.pages) {
            device.writeFile(page, "<h1>Aide</h1>");
        }
        desktop.openSucceeds = c.openSucceeds;
        desktop.handlerProgram = c.handlerProgram;
        // The desktop's records are emptied so that the counts below belong to this case alone.
        desktop.openedWithDefaultHandler.clear();
        desktop.handlerAnswers.clear();
        desktop.messageBoxes.clear();
        main->chooseMenuCommand(kHelpCommand);
        if (c.opened.empty()) {
            EXPECT_TRUE(desktop.openedWithDefaultHandler.empty());
        } else {
            ASSERT_EQ(desktop.openedWithDefaultHandler.size(), 1u);
            EXPECT_EQ(desktop.openedWithDefaultHandler[0], (device.host() / c.opened).u16string());
            EXPECT_TRUE(desktop.messageBoxes.empty());  // not before the handler has answered
            // The wait applies to successful cases too. Only after the answer has arrived does the
            // absence of a message prove that none was shown.
            QTRY_COMPARE_WITH_TIMEOUT(desktop.handlerAnswers.size(), std::size_t(1), 10000);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(desktop.messageBoxes.empty());
        } else {
            ASSERT_EQ(desktop.messageBoxes.size(), 1u);
            EXPECT_EQ(desktop.messageBoxes[0].text, c.message);
            EXPECT_EQ(desktop.messageBoxes[0].caption, c.caption);
            EXPECT_EQ(desktop.messageBoxes[0].owner, main);
        }
    }
}

TEST_F(LanguageTest, FromElsewhereTheFilesOfTheProgramFilesFolderAreFound)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    device.writeFile(std::string(kHelp) + "fre/index.fre.htm", "<h1>Aide</h1>");
    // A storage card's install folder without the files, and no install folder at all.
    for (const std::u16string folder : {u"\\Storage Card\\Program Files\\Lumera", u""}) {
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        // The folder is replaced after the window has started, so both lookups have to use the
        // current value and then fall back to the main memory's program folder.
        program().installFolder = folder;
        // Without this the second pass would begin in French and could pass without finding the
        // file.
        locale::languageState().currentLanguageCode = locale::kEnglishCode;
        withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"French"}); });
        EXPECT_EQ(locale::languageState().currentLanguageCode, u"fre");
        // The recorded path is the device's own, with backslashes, and not the temporary directory
        // on the host.
        EXPECT_EQ(locale::languageState().activeTranslationPath,
                  "\\Program Files\\Lumera\\emn\\Lumera.emn.fre");
        desktop.openedWithDefaultHandler.clear();
        main->chooseMenuCommand(kHelpCommand);
        ASSERT_EQ(desktop.openedWithDefaultHandler.size(), 1u);
        EXPECT_EQ(desktop.openedWithDefaultHandler[0],
                  (device.host() / kHelp / "fre/index.fre.htm").u16string());
    }
    EXPECT_TRUE(desktop.messageBoxes.empty());
}

TEST_F(LanguageTest, HelpInEnglishWithoutAnyPageSaysSo)
{
    // No help page is written in this test and the language is still English, so the text is the
    // one from the resources. This box appears at once, without waiting for a handler.
    main->chooseMenuCommand(kHelpCommand);
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes[0].text, u"Unable to locate help file.");
    EXPECT_EQ(desktop.messageBoxes[0].caption, u"Error");
}

// A modal dialog on a desktop: Escape cancels, Enter presses Done, which has the focus.
TEST_F(LanguageTest, EscapeAndEnterCloseTheDialogFromDone)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Enter");
        // Recorded inside the dialog's loop and checked after it has ended, because the focused
        // widget no longer exists then.
        bool focusOnDone = false;
        QTimer::singleShot(0, [&] {
            platform::qt::Window* dialog = program().languageDialog;
            ASSERT_NE(dialog, nullptr);
            QWidget* focused = dialog->widget()->focusWidget();
            focusOnDone = focused != nullptr && focused->objectName() == platform::qt::kDoneButtonObjectName;
            // Tab goes round the dialog's own controls, never into the window under it.
            for (int i = 0; i < 6; ++i) {
                // The key goes to whichever control has the focus at that moment, so six presses
                // really walk from control to control.
                QTest::keyClick(dialog->widget()->focusWidget(), Qt::Key_Tab);
                // The main window's widget names the focused control of the whole window. It must
                // lie inside the dialog after each step, even once the walk has wrapped round.
                EXPECT_TRUE(dialog->widget()->isAncestorOf(main->widget()->focusWidget())) << i;
            }
            // From the list, Enter presses the default button (a focused button it presses itself).
            dialog->controlWidget(kLanguageList)->setFocus();
            // Either key must close the dialog from here, or the menu command below would not
            // return.
            QTest::keyClick(dialog->controlWidget(kLanguageList), key);
        });
        main->chooseMenuCommand(kLanguageCommand);
        EXPECT_TRUE(focusOnDone);
        EXPECT_EQ(program().languageDialog, nullptr);
    }
}

TEST_F(LanguageTest, ATranslatedPopupTitleGetsItsOwnAccessKey)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.deu", "a=MENUITEM;b=2;c=\"Zweite\"\n");
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"German"}); });
    auto* bar = qobject_cast<QMainWindow*>(main->widget())->menuBar();
    // The ampersand is added on the visible action only. The menu bar text still gives the title
    // as the file has it, without an access key.
    EXPECT_EQ(bar->actions()[0]->text(), "&Zweite");
    EXPECT_EQ(popupTitle(), u"Zweite");
}

// A new start of the program on the same device: English, menu 107, the English strings, then
// the start's choice of language.
void startAgain(platform::qt::Window& main, const std::map<std::string, std::string>& environment)
{
    // Static, so the table outlives this call and serves each simulated start.
    static const ResourceStringTable table;
    // Assigning a fresh object clears everything that an earlier language left behind. The
    // registry is not touched, so a choice stored there survives into this start as it would in a
    // new process.
    locale::languageState() = locale::LanguageState();
    locale::languageState().currentLanguageCode = locale::kEnglishCode;
    main.setMenuBar(*findMenuResource(kMainMenu));
    // The window itself lives on between the simulated starts, so its label has to be put back by
    // hand.
    program().filesToViewWindow->setControlText(kFilesToViewLabel, u"Files to View");
    locale::uiStrings().loadUiStrings(table);
    // The lookup reads the given map in place of the real environment, so the machine running the
    // test has no influence. A missing name gives null, as getenv does. This call comes last
    // because it translates what the lines above have reset.
    locale::applyStartLanguage(program().language->localeHost(), platform::desktopLanguagesFrom([&](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    }));
}

TEST_F(LanguageTest, TheStartIsInTheDesktopsLanguageWhereTheTableHasIt)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    // With LANGUAGE "de:fr" German is tried first, has no file, and French is taken. With LC_ALL
    // set to C the LANGUAGE list is ignored, so the start stays in English although a French file
    // is there.
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        std::u16string code;
    } cases[] = {
        {"French desktop", {{"LANG", "fr_FR.UTF-8"}}, u"fre"},
        {"a language the table lacks", {{"LANG", "xx"}}, u"eng"},
        {"German without its file", {{"LANG", "de_DE.UTF-8"}}, u"eng"},
        {"the first of LANGUAGE with a file", {{"LANGUAGE", "de:fr"}, {"LANG", "en_US.UTF-8"}}, u"fre"},
        {"C locale", {{"LANGUAGE", "fr"}, {"LC_ALL", "C"}}, u"eng"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(*main, c.environment);
        EXPECT_EQ(locale::languageState().currentLanguageCode, c.code);
        EXPECT_EQ(popupTitle(), c.code == u"fre" ? u"Aide" : u"&Help");
        EXPECT_EQ(program().filesToViewWindow->controlText(kFilesToViewLabel),
                  c.code == u"fre" ? widened("Fichiers \xC3\xA0 afficher") : u"Files to View");
    }
    // At the start a missing file is passed over in silence, unlike a language picked in the
    // dialog.
    EXPECT_TRUE(desktop.messageBoxes.empty());
}

TEST_F(LanguageTest, TheChoiceMadeIsKeptForTheNextStartOverTheDesktopsLanguage)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    // The German file has a single label and no menu item. That is enough for the language to
    // count as available.
    device.writeFile(std::string(kEmn) + "Lumera.emn.deu", "a=DIALOG;b=1079;c=\"Dateien\"\n");
    device.writeFile(std::string(kEmn) + "Lumera.emn.eng", kEnglish);
    const std::map<std::string, std::string> german = {{"LANG", "de_DE.UTF-8"}};
    // Nothing has been chosen on this device yet, so the desktop's German decides.
    startAgain(*main, german);
    EXPECT_EQ(locale::languageState().currentLanguageCode, u"deu");

    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"French", u"German"}); });
    EXPECT_EQ(platform::Registry::currentUserOfDevice(device.root())
                  .readStringValue(u"Software\\Lumera", u"Language"), u"fre")
        << "the first selected is the one applied and kept";
    // What the registry keeps outlives the run: the next start reads it from the device.
    startAgain(*main, german);
    // The desktop still asks for German, so French can only have come from the stored choice.
    EXPECT_EQ(locale::languageState().currentLanguageCode, u"fre");
    EXPECT_EQ(locale::languageState().currentLanguageName, u"French");

    // English must be stored like any other choice. If it only removed the stored value, the
    // German desktop would win at the next start.
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"English"}); });
    startAgain(*main, german);
    EXPECT_EQ(locale::languageState().currentLanguageCode, u"eng");
    EXPECT_EQ(popupTitle(), u"&Help");

    // A language only looked for, or one whose file is missing, is not kept.
    std::filesystem::remove(device.host() / (std::string(kEmn) + "Lumera.emn.deu"));
    withLanguageDialog([&](platform::qt::Window& dialog) { select(dialog, {u"German"}); });
    // The desktop now asks for French, whose file exists. The start is still English because the
    // failed German selection left the earlier stored choice in place.
    startAgain(*main, {{"LANG", "fr_FR"}});
    EXPECT_EQ(locale::languageState().currentLanguageCode, u"eng");
}

TEST_F(LanguageTest, TheDoneButtonAndTheOnlineHelpMessageTakeTheirTranslations)
{
    // Number 1 is the Done button's and 131 the online help failure text. Both are added to the
    // common French file for this test only.
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre",
                     kFrench + "Type=DIALOG;Property=1;Text=\"&Termin\xC3\xA9\"\n"
                               "Type=STRINGTABLE;Property=131;Text=\"Impossible d'ouvrir l'aide. Voyez\"\n");
    std::u16string done;
    withLanguageDialog([&](platform::qt::Window& dialog) {
        select(dialog, {u"French"});
        done = dialog.controlText(platform::qt::kIdOk);
    });
    EXPECT_EQ(done, widened("&Termin\xC3\xA9"));
    // The Files-to-View window was open before the change, so its button must be updated in place
    // and not only when a window is created.
    EXPECT_EQ(program().filesToViewWindow->controlText(platform::qt::kIdOk), done);
    desktop.openSucceeds = false;
    main->chooseMenuCommand(kOnlineHelpCommand);
    // The failure arrives later through the event loop, so the test waits for the box instead of
    // reading it straight away.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.messageBoxes.size(), std::size_t(1), 10000);
    // The address is not part of the translation. The program adds it after the translated text,
    // with one space between.
    EXPECT_EQ(desktop.messageBoxes[0].text, u"Impossible d'ouvrir l'aide. Voyez " + onlineHelpAddress());
}

// How the user reaches the Language command: each way leaves a popup of the menu bar below the
// dialog's loop, which the language change must not free.
enum class MenuRoute { keyboard, mouseOnTheBar, trayMenu };

QAction* languageAction(QMenu* popup)
{
    // The third item of the popup (Help, Online Help, Language) in every language.
    return popup->actions().at(2);
}

// Chooses Language along the route; `inDialog` runs once the dialog's loop runs.
void chooseLanguageCommand(platform::qt::Window& main, MenuRoute route, const std::function<void()>& inDialog)
{
    auto* bar = qobject_cast<QMainWindow*>(main.widget())->menuBar();
    QMenu* popup = nullptr;
    switch (route) {
    case MenuRoute::keyboard:
        // F10 is sent to the file list, where the focus normally is, and opens the first popup of
        // the bar.
        QTest::keyClick(program().filesToViewWindow->controlWidget(kFileListBox), Qt::Key_F10);
        popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        // Nothing is highlighted when the popup opens, so the first Down selects Help, the second
        // Online Help and the third Language.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        ASSERT_EQ(popup->activeAction(), languageAction(popup));
        // Queued immediately before the key that opens the dialog. Return does not come back until
        // the dialog has closed, so nothing could be queued afterwards.
        QTimer::singleShot(0, inDialog);
        QTest::keyClick(popup, Qt::Key_Return);
        return;
    case MenuRoute::mouseOnTheBar:
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
        popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        break;
    case MenuRoute::trayMenu:
        // The tray icon's menu is shown directly at the window's centre, so the route does not
        // depend on the desktop having a tray.
        popup = platform::qt::trayIconOf(main, kTrayIconId)->contextMenu();
        popup->popup(main.widget()->geometry().center());
        break;
    }
    ASSERT_NE(popup, nullptr);
    // The popup must be on screen before its item positions can be clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // This must follow the wait above, which runs the event loop. Queued any earlier, the call
    // would fire before the dialog exists.
    QTimer::singleShot(0, inDialog);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(languageAction(popup)).center());
}

// Each round changes the language through another route and checks the life of the old menu bar at
// three points: while the dialog is open, after it has closed, and when the new bar is used.
TEST_F(LanguageTest, ThreeChangesThroughRealKeysAndClicksFreeNoMenuInUse)
{
    device.writeFile(std::string(kEmn) + "Lumera.emn.fre", kFrench);
    device.writeFile(std::string(kEmn) + "Lumera.emn.deu", "a=MENUITEM;b=1;c=\"Hilfe\"\n");
    device.writeFile(std::string(kEmn) + "Lumera.emn.rus",
                     "a=MENUITEM;b=1;c=\"\xD0\xA1\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0\"\n");
    struct Case {
        MenuRoute route;
        const char16_t* language;
        const char16_t* title;
    };
    const Case cases[] = {
        {MenuRoute::keyboard, u"French", u"Aide"},
        {MenuRoute::mouseOnTheBar, u"Russian", u"\u0421\u043F\u0440\u0430\u0432\u043A\u0430"},
        {MenuRoute::trayMenu, u"German", u"Hilfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.language).toStdString());
        // A QPointer turns null when its widget is deleted, so the test can ask whether the old
        // bar still exists without touching freed memory.
        QPointer<QWidget> oldBar = menuBarWidget();
        bool acted = false;
        // The selection and the check run as separate events of the dialog's loop, as a user's
        // clicks do: the loop turns in between.
        chooseLanguageCommand(*main, c.route, [&] {
            // Queued before the selection is made but run only at a later turn of the loop, when
            // any deletion that was merely postponed to the next turn would already have happened.
            QTimer::singleShot(0, [&] {
                if (platform::qt::Window* dialog = program().languageDialog) {
                    // The replaced bar, whose popup opened this dialog, lives while it does.
                    EXPECT_EQ(popupTitle(), c.title);
                    EXPECT_FALSE(oldBar.isNull());
                    EXPECT_NE(menuBarWidget(), oldBar.data());
                    acted = true;
                    // Space presses the button that receives it. This ends the dialog, and with it
                    // the menu command that is still waiting below.
                    QTest::keyClick(dialog->controlWidget(kLanguageOkButton), Qt::Key_Space);
                    EXPECT_FALSE(dialog->isShown());
                }
            });
            platform::qt::Window* dialog = program().languageDialog;
            ASSERT_NE(dialog, nullptr);
            auto* list = qobject_cast<QListWidget*>(dialog->controlWidget(kLanguageList));
            // The entry shows the language's own name before the table's.
            const QList<QListWidgetItem*> found = list->findItems(
                QStringLiteral(" \u2014 ") + QString::fromStdU16String(c.language), Qt::MatchEndsWith);
            // Matching the dash and the table's name at the end of the entry must leave exactly
            // one row.
            ASSERT_EQ(found.size(), 1);
            // A row outside the visible part has no clickable place in the viewport, so it is
            // scrolled into view before its rectangle is asked for.
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            QTest::mouseClick(dialog->controlWidget(kSelectLanguageButton), Qt::LeftButton);
        });
        EXPECT_TRUE(acted);
        EXPECT_EQ(program().languageDialog, nullptr);
        // The old bar's deletion may be waiting as an event, so the queue is run before the check
        // that it is gone.
        QCoreApplication::processEvents();
        EXPECT_TRUE(oldBar.isNull()) << "the replaced bar goes once its popup has finished";
        EXPECT_TRUE(menuBarWidget()->isEnabled());
        // The new bar answers F10 and Enter, which reached freed memory before.
        const std::size_t answers = desktop.openedWithDefaultHandler.size() + desktop.messageBoxes.size();
        QTest::keyClick(program().filesToViewWindow->controlWidget(kFileListBox), Qt::Key_F10);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        // A single Down reaches Help, the first item of the popup.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(desktop.openedWithDefaultHandler.size() + desktop.messageBoxes.size(), answers + 1)
            << "Help answered";
    }
    // The rounds end with German, so its code shows that the last change took effect as well.
    EXPECT_EQ(locale::languageState().currentLanguageCode, u"deu");
}

}  // namespace
}  // namespace lumera::shell
