/*
 * Tests the Files-to-View window with real mouse and key events on the Qt widgets: selecting,
 * deleting, clearing, filtering, opening, entry status, layout, focus and the way to the tray and
 * back. The window reports to the pipeline through replaceable calls that the fixture records, and
 * most checks compare those records with what the widgets show. Where a test needs the list to
 * react, ListedFiles answers the calls and rebuilds the list box as the pipeline would. Status
 * travels the other way, through pipelineWindow into the list, the text box and the tray icon. The
 * main window has to be started before the list is touched, because program() holds the window
 * only from then on.
 */
#include "viewer/shell/tests/shellFixture.h"

#include "viewer/shell/pipelineWiring.h"
#include "viewer/pipeline/PipelineWindow.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"
#include "platform/qt/trayIcon.h"
#include "platform/fake/TemporaryDevice.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <map>
#include <stdexcept>
#include <vector>

namespace lumera::shell {
namespace {

// Adds to the shell fixture the pipeline's side of the windows and two helpers for filling the
// list and clicking in it.
class FilesToViewTest : public ShellTest {
protected:
    // What the pipeline sees of the windows.
    std::unique_ptr<pipeline::PipelineWindow> pipelineWindow = makeShellPipelineWindow(state);

    // Puts the entries straight into the list box with no watched-file list behind them, so a
    // Delete or Clear has nothing to rebuild from. Tests that need refills use ListedFiles
    // instead. The returned reference is valid until the program's windows are ended.
    platform::qt::Window& startWithFiles(std::initializer_list<std::u16string> paths)
    {
        startMainWindow();
        platform::qt::Window& window = *program().filesToViewWindow;
        for (const std::u16string& path : paths) {
            window.listBoxAdd(kFileListBox, path);
        }
        return window;
    }
    // Selects an entry as the user does, with the mouse.
    static void clickEntry(platform::qt::Window& window, int index)
    {
        // Item rectangles are in the coordinates of the viewport, so the click goes there and not
        // to the list widget. A real click also sends the selection change through the window,
        // which a selection made in code need not do.
        auto* list = window.widget()->findChild<QListWidget*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(index)).center());
    }
};

TEST_F(FilesToViewTest, CreationTranslatesThenFillsTheListBox)
{
    startMainWindow();
    // The order matters as well as the calls: the window's texts are translated before the list is
    // filled.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"applyTranslationFile", "refreshFileListBox"}));
    platform::qt::Window* window = program().filesToViewWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->controlText(kFilesToViewLabel), u"Files to View");
    EXPECT_EQ(window->controlText(kFilesToViewExtraLabel), u"");
    EXPECT_EQ(window->controlText(kClearButton), u"&Clear");
    EXPECT_EQ(window->controlText(kDeleteButton), u"De&lete");
    EXPECT_EQ(window->listBoxCount(kFileListBox), 0);
}

TEST_F(FilesToViewTest, SelectingAnEntryStartsItsTextDisplay)
{
    platform::qt::Window& window = startWithFiles({u"\\My Documents\\a.txt", u"\\My Documents\\b.rtf"});
    // The second entry is chosen so that a window which always took the first one would fail.
    clickEntry(window, 1);
    EXPECT_EQ(selectedPath(), u"\\My Documents\\b.rtf");
    EXPECT_EQ(hookCalls("startTextDisplay"), 1);
    EXPECT_EQ(hookPaths.back(), u"\\My Documents\\b.rtf");
}

// A watched-file list behind the recording watched files that rebuilds the list box as the
// pipeline does.
class ListedFiles {
public:
    // Needs a started main window, since the first refill happens right here. The replaced calls
    // hold this object's address, so it has to outlive each Delete and Clear of the test.
    // Replacing them does not stop the recording: hookCalls and hookPaths still see them.
    ListedFiles(RecordingCalls& calls, std::vector<std::u16string> paths) : paths_(std::move(paths))
    {
        calls.removeWatchedFile = [this](const std::u16string& path) {
            std::erase(paths_, path);
            refill();
        };
        calls.clearWatchedFiles = [this] {
            paths_.clear();
            refill();
        };
        refill();
    }
    // Plays a change that the user did not make, such as a file arriving or vanishing.
    void set(std::vector<std::u16string> paths)
    {
        paths_ = std::move(paths);
        refill();
    }

private:
    // Empties the list and adds the paths one by one, so the highlight is lost each time and has
    // to be found again by path while the entries come in.
    void refill()
    {
        platform::qt::Window& window = *program().filesToViewWindow;
        resetFilesToViewList(window);
        for (const std::u16string& path : paths_) {
            appendToFilesToViewList(window, path);
        }
    }
    std::vector<std::u16string> paths_;
};

// What the list highlights once the refill is over.
std::u16string highlighted(platform::qt::Window& window)
{
    // Lets queued events run first, so the answer is the settled state and not one from the middle
    // of a refill.
    QCoreApplication::processEvents();
    std::u16string text;
    window.listBoxText(kFileListBox, window.listBoxSelection(kFileListBox), text);
    return text;
}

TEST_F(FilesToViewTest, RefillsKeepTheSelectionAndDeleteRemovesOnlyTheHighlightedEntry)
{
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    ListedFiles files(calls, {u"\\a.txt", u"\\b.rtf", u"\\c.doc"});
    auto* deleteButton = window.controlWidget(kDeleteButton);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(hookCalls("removeWatchedFile"), 0) << "nothing selected yet";

    clickEntry(window, 1);
    // Stands for loaded text, so that a refill which wrongly emptied the box would be noticed.
    window.editSetText(kTextEditBox, u"text of b");
    files.set({u"\\a.txt", u"\\b.rtf", u"\\c.doc", u"\\new.txt"});  // a file arrives
    EXPECT_EQ(highlighted(window), u"\\b.rtf");
    // With \a.txt gone, \b.rtf moves from index 1 to index 0. The highlight must follow the path;
    // keeping the index would land on \c.doc.
    files.set({u"\\b.rtf", u"\\c.doc", u"\\new.txt"});  // another vanishes
    EXPECT_EQ(highlighted(window), u"\\b.rtf");
    EXPECT_EQ(hookCalls("startTextDisplay"), 1) << "a refill does not load the text again";
    EXPECT_EQ(window.controlText(kTextEditBox), u"text of b");

    // The click on \b.rtf has already recorded a path, so the record is emptied to leave only what
    // Delete passes on.
    hookPaths.clear();
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(hookPaths, (std::vector<std::u16string>{u"\\b.rtf"}));
    EXPECT_EQ(window.controlText(kTextEditBox), u"") << "the removed file's text leaves with it";
    EXPECT_EQ(hookCalls("stopTextDisplay"), 1) << "and no more of it arrives";
    EXPECT_EQ(selectedPath(), u"");
    // \c.doc and \new.txt are still listed, but the highlight does not jump to a neighbour.
    // Otherwise a second press of Delete would remove a file the user never chose.
    EXPECT_EQ(window.listBoxSelection(kFileListBox), platform::qt::kListBoxError);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(hookCalls("removeWatchedFile"), 1) << "a second Delete finds nothing highlighted";

    // The shown file vanishes by itself: Delete no longer reaches it.
    clickEntry(window, 0);
    // Entry 0 was \c.doc, which this refill drops. The count of removals below stays at 1, from
    // the earlier Delete.
    files.set({u"\\new.txt"});
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(hookCalls("removeWatchedFile"), 1);
}

TEST_F(FilesToViewTest, ClearEmptiesTheListAndTheTextBox)
{
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    ListedFiles files(calls, {u"\\a.txt"});
    clickEntry(window, 0);
    window.editSetText(kTextEditBox, u"shown");
    QTest::mouseClick(window.controlWidget(kClearButton), Qt::LeftButton);
    EXPECT_EQ(hookCalls("clearWatchedFiles"), 1);
    EXPECT_EQ(window.listBoxCount(kFileListBox), 0);
    EXPECT_EQ(window.controlText(kTextEditBox), u"");
    EXPECT_EQ(selectedPath(), u"");
}

// Whether an entry's icon draws anything (a plain entry keeps a blank one for alignment).
bool showsAMark(const QListWidget& list, const QListWidgetItem& item)
{
    // A plain entry has an icon too, only a transparent one, so asking whether the icon is null
    // would not tell the two apart. The icon is drawn at the list's own size and searched for a
    // pixel that is not fully transparent.
    const QImage image = item.icon().pixmap(list.iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(FilesToViewTest, EachEntrySaysWhereItStandsAndTheTextBoxSaysItOfTheShownFile)
{
    using pipeline::EntryState;
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    ListedFiles files(calls, {u"\\a.doc", u"\\b.doc"});
    auto* list = window.widget()->findChild<QListWidget*>();
    auto* text = window.widget()->findChild<QPlainTextEdit*>();
    // Of an entry the pipeline has not spoken of, the window says nothing.
    EXPECT_FALSE(showsAMark(*list, *list->item(0)));
    EXPECT_EQ(list->item(0)->toolTip(), "");
    // No brush means that the item sets no colour of its own and is drawn in the list's normal
    // text colour.
    EXPECT_EQ(list->item(0)->foreground().style(), Qt::NoBrush);
    clickEntry(window, 0);
    EXPECT_EQ(text->placeholderText(), "");
    // One status and what it must look like: a drawn mark, dimmed text, the entry's tooltip and
    // the text box's placeholder.
    struct Case {
        pipeline::EntryStatus status;
        bool marked;
        bool dimmed;
        const char16_t* toolTip;
        const char16_t* textBox;
    };
    // The cases run one after another on the same entry, so each also proves that the marks and
    // texts of the one before are gone. A waiting file is the only one whose two texts differ: the
    // entry says that it waits, the text box already says "Converting…". The converted case comes
    // last and leaves the placeholder empty for the check after the loop.
    const Case cases[] = {
        {{EntryState::waiting, u""}, false, true, u"Waiting to be converted", u"Converting…"},
        {{EntryState::converting, u""}, true, false, u"Converting…", u"Converting…"},
        {{EntryState::failed, u"flatdoc.exe ended with status 255"}, true, false,
         u"This file could not be converted:\nflatdoc.exe ended with status 255",
         u"This file could not be converted:\nflatdoc.exe ended with status 255"},
        {{EntryState::noText, u""}, true, false, u"No text could be read from this file.",
         u"No text could be read from this file."},
        {{EntryState::converted, u""}, false, false, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.toolTip).toStdString());
        pipelineWindow->entryStatusChanged(u"\\a.doc", c.status);
        files.set({u"\\a.doc", u"\\b.doc"});  // a refill keeps what the entry says
        QListWidgetItem* item = list->item(0);
        EXPECT_EQ(showsAMark(*list, *item), c.marked);
        // Dimmed means drawn in the palette's colour for disabled text. The second comparison
        // guards against a palette where both colours are equal, in which a dimmed entry could not
        // be told from a normal one and the case should fail.
        EXPECT_EQ(item->foreground().color() == list->palette().color(QPalette::Disabled, QPalette::Text) &&
                      item->foreground().color() != list->palette().color(QPalette::Active, QPalette::Text),
                  c.dimmed);
        EXPECT_EQ(item->toolTip().toStdU16String(), c.toolTip);
        EXPECT_EQ(text->placeholderText().toStdU16String(), c.textBox);
        std::u16string path;
        ASSERT_TRUE(window.listBoxText(kFileListBox, 0, path));
        EXPECT_EQ(path, u"\\a.doc") << "the entry stays the path";
    }
    // The one call comes from the click before the loop; five status changes, converted among
    // them, added none.
    EXPECT_EQ(hookCalls("startTextDisplay"), 1) << "the pipeline, not the window, loads a new text";
    // Another file's state leaves the text box alone.
    pipelineWindow->entryStatusChanged(u"\\b.doc", {EntryState::failed, u"stopped"});
    // \a.doc is the shown file and its placeholder is empty since the converted case, so any text
    // here would have come from \b.doc.
    EXPECT_EQ(text->placeholderText(), "");
}

// A file being converted still counts as waiting, a converted one does not, and a file without a
// reported status is listed but not counted. So a converted and b converting give 1, and c waiting
// makes it 2.
TEST_F(FilesToViewTest, TheTrayIconSaysHowManyFilesAreListedAndWaiting)
{
    using pipeline::EntryState;
    startMainWindow();
    ListedFiles files(calls, {u"\\a.doc", u"\\b.doc", u"\\c.doc"});
    QSystemTrayIcon* tray = platform::qt::trayIconOf(*program().mainWindow, kTrayIconId);
    ASSERT_NE(tray, nullptr);
    pipelineWindow->entryStatusChanged(u"\\a.doc", {EntryState::converted, u""});
    pipelineWindow->entryStatusChanged(u"\\b.doc", {EntryState::converting, u""});
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->toolTip(), "Lumera\n3 files listed, 1 waiting") << "of c the pipeline has said nothing";
    pipelineWindow->entryStatusChanged(u"\\c.doc", {EntryState::waiting, u""});
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->toolTip(), "Lumera\n3 files listed, 2 waiting");
    // With no files listed, the tooltip falls back to the bare program name instead of showing
    // zeros.
    files.set({});
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->toolTip(), "Lumera");
}

TEST_F(FilesToViewTest, CtrlFNarrowsTheListByNameAndEscapeBringsEveryEntryBack)
{
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    // The second path has the word only in its folder, so a filter that looked at the whole path
    // would wrongly show row 1.
    ListedFiles files(calls, {u"\\My Documents\\Report.doc", u"\\Reports\\notes.txt", u"\\My Documents\\report 2.rtf"});
    QWidget* list = window.controlWidget(kFileListBox);
    QLineEdit* field = window.listBoxFilterField(kFileListBox);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isVisible());
    const QRect listBefore = list->geometry();

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->placeholderText(), "Filter by name (Ctrl+F)");
    EXPECT_EQ(field->geometry().top(), listBefore.top()) << "the field sits above the list";
    // QRect's bottom() is the last row inside the rectangle, so one more is the first row below
    // it: the list starts directly under the field.
    EXPECT_EQ(list->geometry().top(), field->geometry().bottom() + 1);
    QTest::keyClicks(field, "REPORT");
    // Collects indexes of the full list, not positions among the visible rows; hidden entries keep
    // their index, which is why the result can be 0 and 2.
    auto shown = [&] {
        std::vector<int> rows;
        for (int i = 0; i < window.listBoxCount(kFileListBox); ++i) {
            if (window.listBoxIsShown(kFileListBox, i)) {
                rows.push_back(i);
            }
        }
        return rows;
    };
    // By name, ignoring case; a folder's name does not count.
    EXPECT_EQ(shown(), (std::vector<int>{0, 2}));
    // The third file is replaced by one that also matches, so row 2 must be judged anew while the
    // filter stays on.
    files.set({u"\\My Documents\\Report.doc", u"\\Reports\\notes.txt", u"\\new report.htm"});
    EXPECT_EQ(shown(), (std::vector<int>{0, 2})) << "a refill keeps the filter";
    EXPECT_EQ(window.listBoxCount(kFileListBox), 3) << "hidden entries stay listed for the converter";

    // An entry the filter hides cannot be deleted by mistake.
    window.listBoxSelect(kFileListBox, 1);
    QTest::mouseClick(window.controlWidget(kDeleteButton), Qt::LeftButton);
    EXPECT_EQ(hookCalls("removeWatchedFile"), 0);

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    // Closing the field must give back exactly the space it took from the list.
    EXPECT_EQ(list->geometry(), listBefore);
}

TEST_F(FilesToViewTest, EnterADoubleClickAndTheRightClickMenuActOnTheEntry)
{
    platform::TemporaryDevice device;
    // Opening an entry needs the device's root to turn a device path into a host path, for example
    // \My Documents\a.doc into that file below the temporary folder.
    program().deviceRoot = device.root();
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    ListedFiles files(calls, {u"\\My Documents\\a.doc", u"\\My Documents\\b.doc"});
    auto* list = window.widget()->findChild<QListWidget*>();
    const std::u16string hostA = (device.host() / "My Documents" / "a.doc").u16string();
    const std::u16string hostB = (device.host() / "My Documents" / "b.doc").u16string();

    clickEntry(window, 0);
    QTest::keyClick(list, Qt::Key_Return);
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // A real double-click begins with a single click, which selects the entry. The record below
    // has one opening for b, so the single click opens nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(desktop.openedWithDefaultHandler, (std::vector<std::u16string>{hostA, hostB}));

    // Right-click on an entry: it is selected, and the chosen item acts on it.
    auto choose = [&](int row, int item) {
        // The menu runs its own event loop and holds up the sending of the event, so the click on
        // an item is queued beforehand and finds the menu as the active popup.
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // The tests pick items by position: 0 opens the file, 1 opens its folder, 2 copies the
            // path and 4 removes the entry. A changed menu should fail here and not by choosing
            // the wrong item.
            ASSERT_EQ(menu->actions().size(), 5);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[item]).center());
        });
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    };
    // The double-click left b selected, so finding a as the selected path afterwards proves that
    // the right click moved the selection.
    choose(0, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), hostA);
    EXPECT_EQ(selectedPath(), u"\\My Documents\\a.doc");
    choose(1, 1);
    EXPECT_EQ(desktop.openedWithDefaultHandler.back(), (device.host() / "My Documents").u16string());
    choose(1, 0);
    EXPECT_EQ(desktop.openedWithDefaultHandler.back(), hostB);
    hookPaths.clear();
    // Row 1 is already selected from the choices before, so no new text display is recorded and
    // the removal is the only path in the record.
    choose(1, 4);
    EXPECT_EQ(hookPaths, (std::vector<std::u16string>{u"\\My Documents\\b.doc"}));
    EXPECT_EQ(window.listBoxCount(kFileListBox), 1);

    // A handler that opens nothing is reported.
    desktop.openSucceeds = false;
    clickEntry(window, 0);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes[0].text, u"No program could open this file.");
    // The temporary device is destroyed at the end of this test, so program() lets go of its root
    // first.
    program().deviceRoot.reset();
}

TEST_F(FilesToViewTest, AnEscapedNameShowsItsOwnCharactersAndStaysItsDevicePath)
{
    startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    ListedFiles files(calls, {u"\\\uF022quoted\uF022.doc"});
    auto* list = window.widget()->findChild<QListWidget*>();
    // U+F022 is the quotation mark, 0x22, moved up by 0xF000, and the entry shows it as the plain
    // character. The U+200E in front is the left-to-right mark, which keeps the path in reading
    // order in a right-to-left window. Both belong to the display only.
    EXPECT_EQ(list->item(0)->text(), QString::fromStdU16String(u"\u200E\\\"quoted\".doc"));
    std::u16string text;
    ASSERT_TRUE(window.listBoxText(kFileListBox, 0, text));
    EXPECT_EQ(text, u"\\\uF022quoted\uF022.doc") << "the converter and the list see the device path";
    clickEntry(window, 0);
    EXPECT_EQ(hookPaths.back(), u"\\\uF022quoted\uF022.doc");
}

// Run again with QT_SCALE_FACTOR=2 (192 dpi): the offscreen screen is then 400 by 300.
TEST_F(FilesToViewTest, TheWindowOpensWithinTheScreenWithEveryControlOnIt)
{
    startMainWindow();
    QWidget* main = program().mainWindow->widget();
    platform::qt::Window& window = *program().filesToViewWindow;
    QCoreApplication::processEvents();
    const QRect available = main->screen()->availableGeometry();
    EXPECT_LE(main->height(), available.height());
    EXPECT_LE(main->width(), available.width());
    for (int id : {kFileListBox, kTextEditBox, kClearButton, kDeleteButton}) {
        QWidget* control = window.controlWidget(id);
        // A control's geometry is relative to its parent, so its corner is mapped to the main
        // window before asking whether the whole rectangle lies inside.
        const QRect onMain(control->mapTo(main, QPoint(0, 0)), control->size());
        EXPECT_TRUE(main->rect().contains(onMain)) << id;
    }
}

// A translation longer than the template's button, and a language written from right to left.
TEST_F(FilesToViewTest, ButtonsHoldTheirTextAndArabicMirrorsTheWindow)
{
    platform::qt::Window& main = *startMainWindow();
    platform::qt::Window& window = *program().filesToViewWindow;
    // A fixed size keeps the rectangles measured now comparable with those after the texts and the
    // direction change.
    main.widget()->resize(360, 480);
    QCoreApplication::processEvents();
    const QRect clear = window.controlWidget(kClearButton)->geometry();
    const QRect remove = window.controlWidget(kDeleteButton)->geometry();
    const QRect list = window.controlWidget(kFileListBox)->geometry();
    QWidget* body = window.controlWidget(kFileListBox)->parentWidget();

    window.setControlText(kClearButton, u"\u0395\u03BA\u03BA\u03B1\u03B8\u03AC\u03C1\u03B9\u03C3\u03B7");
    window.setControlText(kDeleteButton, u"\u0394\u03B9\u03B1\u03B3\u03C1\u03B1\u03C6\u03AE \u03B1\u03C0\u03CC \u03C4\u03B7 \u03BB\u03AF\u03C3\u03C4\u03B1");
    for (int id : {kClearButton, kDeleteButton}) {
        auto* button = qobject_cast<QPushButton*>(window.controlWidget(id));
        EXPECT_GE(button->width(), button->sizeHint().width()) << "whole: " << id;
    }
    // Clear is held at its left edge and Delete at its right, so both grow towards the middle.
    // These two edges are also the ones the mirrored layout is measured against below.
    EXPECT_EQ(window.controlWidget(kClearButton)->geometry().left(), clear.left()) << "grows away from its edge";
    EXPECT_EQ(window.controlWidget(kDeleteButton)->geometry().right(), remove.right());

    platform::qt::MenuResource arabic{50000, {{0, u"\u062A\u0639\u0644\u064A\u0645\u0627\u062A", false,
                                     {{kExitCommand, u"\u062E\u0631\u0648\u062C", false, {}}}}}};
    // Setting the menu bar is what turns the layout's direction, for the main window and for the
    // list window inside it.
    ASSERT_TRUE(main.setMenuBar(arabic));
    QCoreApplication::processEvents();
    EXPECT_EQ(main.widget()->layoutDirection(), Qt::RightToLeft);
    const QRect mirroredClear = window.controlWidget(kClearButton)->geometry();
    // Mirroring takes column x to width - 1 - x. In a body 360 wide, a left edge at 8 becomes a
    // right edge at 351.
    EXPECT_EQ(mirroredClear.right(), body->width() - 1 - clear.left()) << "Clear keeps to the right edge";
    EXPECT_EQ(window.controlWidget(kDeleteButton)->geometry().left(), body->width() - 1 - remove.right());
    EXPECT_EQ(window.controlWidget(kFileListBox)->geometry().width(), list.width());
    auto* bar = static_cast<QMainWindow*>(main.widget())->menuBar();
    // The title in the resource has no access key, so the bar shows one added in brackets.
    EXPECT_EQ(bar->actions()[0]->text(), QString::fromStdU16String(u"\u062A\u0639\u0644\u064A\u0645\u0627\u062A(&H)"));

    platform::qt::MenuResource english{107, {{0, u"Help", false, {{kExitCommand, u"Exit", false, {}}}}}};
    ASSERT_TRUE(main.setMenuBar(english));
    EXPECT_EQ(main.widget()->layoutDirection(), Qt::LeftToRight);
}

TEST_F(FilesToViewTest, EscapeLeavesTheWindowAsItIs)
{
    platform::qt::Window& window = startWithFiles({u"\\a.txt"});
    // Escape is tried on the list and on the window itself, as either could take it for a cancel
    // command, and that would send the program to the tray.
    QTest::keyClick(window.controlWidget(kFileListBox), Qt::Key_Escape);
    QTest::keyClick(window.widget(), Qt::Key_Escape);
    EXPECT_TRUE(window.isShown());
    EXPECT_EQ(window.listBoxCount(kFileListBox), 1);
}

TEST_F(FilesToViewTest, TheListBoxHasTheFocusAtStartAndTabReachesEveryControl)
{
    platform::qt::Window& window = startWithFiles({});
    program().mainWindow->widget()->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the loop
    // below sends its keys there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(program().mainWindow->widget()));
    EXPECT_EQ(window.widget()->focusWidget(), window.controlWidget(kFileListBox));
    // The order of the controls here is the expected tab order. It also proves that Tab leaves the
    // text box instead of being taken as text.
    for (int id : {kTextEditBox, kClearButton, kDeleteButton}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window.controlWidget(id)) << id;
    }
}

// Maximised, the list and the text box take the width, the text box the height, and the
// buttons stay at the bottom at their size; shrunk, nothing gets smaller than its template.
TEST_F(FilesToViewTest, TheWindowGrowsAsDesktopLayoutsDo)
{
    platform::qt::Window& window = startWithFiles({});
    QWidget* main = program().mainWindow->widget();
    auto rects = [&] {
        std::map<int, QRect> r;
        for (int id : {kFilesToViewLabel, kFilesToViewExtraLabel, kFileListBox, kTextEditBox, kClearButton, kDeleteButton}) {
            r[id] = window.controlWidget(id)->geometry();
        }
        return r;
    };
    // Asks for less than the window can be, so it stops at its minimum size, and the rectangles
    // read next are the smallest layout.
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
    // The list takes a third of the extra height, the text box the rest.
    EXPECT_EQ(grown.at(kFileListBox), natural.at(kFileListBox).adjusted(0, 0, 800, 200));
    // Of 600 extra pixels the list takes 200, so the text box starts 200 lower and ends 600 lower:
    // it grows by 400. Both take the full 800 in width.
    EXPECT_EQ(grown.at(kTextEditBox), natural.at(kTextEditBox).adjusted(0, 200, 800, 600));
    EXPECT_EQ(grown.at(kClearButton), natural.at(kClearButton).translated(0, 600));
    // Delete moves with the bottom right corner and Clear only with the bottom; translated()
    // checks that neither changes its size.
    EXPECT_EQ(grown.at(kDeleteButton), natural.at(kDeleteButton).translated(800, 600));
    EXPECT_EQ(grown.at(kFilesToViewExtraLabel).size(), natural.at(kFilesToViewExtraLabel).size() + QSize(800, 0));
}

TEST_F(FilesToViewTest, DoneSendsLumeraToTheTrayAndTheTrayBringsTheWholeWindowBack)
{
    struct Case {
        const char* name;
        void (*close)(platform::qt::Window&);
    };
    const Case cases[] = {
        {"Done", [](platform::qt::Window& w) {
             QTest::mouseClick(w.widget()->findChild<QPushButton*>(platform::qt::kDoneButtonObjectName), Qt::LeftButton);
         }},
        {"IDCANCEL", [](platform::qt::Window& w) { w.sendMessage({platform::qt::MessageKind::Command, platform::qt::kIdCancel}); }},
    };
    // Each case starts a program of its own and ends it, with the deferred deletions carried out,
    // so that the next start finds no windows left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::qt::Window& window = startWithFiles({u"\\a.txt"});
        platform::qt::Window& main = *program().mainWindow;
        c.close(window);
        EXPECT_TRUE(main.isInBackground());
        // Closing only hides: the same window object stays in program(), and its entries are still
        // there when it comes back.
        EXPECT_EQ(program().filesToViewWindow, &window);

        // Emitting the icon's own signal stands for the user's click, which a test has no tray to
        // make in.
        emit platform::qt::trayIconOf(main, kTrayIconId)->activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(main.isShown());
        EXPECT_TRUE(window.isShown());
        EXPECT_EQ(window.listBoxCount(kFileListBox), 1);
        // Done again, then Hide: the same way back.
        c.close(window);
        // Hide now meets a program that is already in the tray. One click on the icon must still
        // bring back both windows.
        main.chooseMenuCommand(kHideCommand);
        emit platform::qt::trayIconOf(main, kTrayIconId)->activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(window.isShown());
        exitProgram(main);
        flushDeletes();
    }
}

TEST_F(FilesToViewTest, FaultInAHookIsAnsweredWithZero)
{
    platform::qt::Window& window = startWithFiles({u"\\a.txt"});
    // Replaced only once the window is up, so the fault comes from the selection and not from
    // start-up.
    calls.startTextDisplay = [](const std::u16string&) {
        throw std::runtime_error("display failed");
    };
    window.listBoxSelect(kFileListBox, 0);
    // The selection change is sent by hand to see the procedure's answer. The exception must end
    // inside the procedure, because Qt does not support exceptions passing through its event
    // handling.
    EXPECT_EQ(window.sendMessage({platform::qt::MessageKind::Command, kFileListBox, platform::qt::kListBoxSelectionChange}), 0);
    EXPECT_NE(debug.text().find(u"fault caught in Files-to-View window: display failed"),
              std::u16string::npos);
    // The window goes on working after the fault: the next command still reaches its call.
    window.clickButton(kClearButton);
    EXPECT_EQ(hookCalls("clearWatchedFiles"), 1);
}

}  // namespace
}  // namespace lumera::shell
