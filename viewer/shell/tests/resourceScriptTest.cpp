/*
 * Checks the resource script parser from two sides. The ProgramResources tests parse the script
 * built into the program once, through programResources(), and compare its menu, dialogs, strings
 * and icon with the values written out here. The ResourceScript tests feed the parser small
 * scripts of their own to fix its error messages and its handling of quotes and UTF-8. A change to
 * the program's script has to be repeated in the expected tables.
 */
#include "viewer/shell/resourceScript.h"

#include <gtest/gtest.h>

// Declared outside the namespaces because the definition has external linkage there; inside, the
// name would mean another variable.
extern const char kLumeraResourceScript[];

namespace lumera::shell {
namespace {

using platform::qt::ControlKind;

// Parses on the first call and gives the same result to later ones. If the script does not parse,
// each calling test reports the error and gets empty resources instead of a missing value, so its
// own count checks fail cleanly.
const Resources& programResources()
{
    static const ResourceScriptResult result = parseResourceScript(kLumeraResourceScript);
    EXPECT_TRUE(result.resources.has_value()) << result.error;
    static const Resources empty;
    return result.resources ? *result.resources : empty;
}

TEST(ProgramResources, EnglishMenuHasTheHelpPopupInOrder)
{
    const auto& menus = programResources().menus;
    // count() is asserted before at() is used, since at() throws when the id is missing.
    ASSERT_EQ(menus.count(107), 1u);
    const auto& popups = menus.at(107).popups;
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, u"&Help");
    struct Row {
        int command;
        std::u16string text;
        bool separator;
    };
    // The rows are in menu order, which does not follow the command numbers: 40034 stands second.
    // A separator has command 0 and no text.
    const Row expected[] = {{40004, u"&Help", false},  {40034, u"&Online Help", false},
                            {40005, u"&Language", false}, {0, u"", true},
                            {40006, u"&About", false}, {0, u"", true},
                            {40007, u"H&ide", false},  {40008, u"E&xit", false}};
    const auto& items = popups[0].items;
    // Has to be fatal: the loop uses one index for both arrays.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].command, expected[i].command);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].isSeparator, expected[i].separator);
    }
}

// The expected values for one control, in the order in which expectControls() compares them.
struct ControlRow {
    int id;
    ControlKind kind;
    std::u16string text;
    int x, y, width, height;
};

// Compares the controls position by position, so their order in the dialog counts as well as their
// values. The trace names the control's id, which a failure inside the loop would not show by
// itself.
void expectControls(const platform::qt::DialogTemplate& dialog, const std::vector<ControlRow>& expected)
{
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const platform::qt::ControlTemplate& control = dialog.controls[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(control.id, expected[i].id);
        EXPECT_EQ(control.kind, expected[i].kind);
        EXPECT_EQ(control.text, expected[i].text);
        EXPECT_EQ(control.x, expected[i].x);
        EXPECT_EQ(control.y, expected[i].y);
        EXPECT_EQ(control.width, expected[i].width);
        EXPECT_EQ(control.height, expected[i].height);
    }
}

TEST(ProgramResources, FilesToViewDialogLayout)
{
    ASSERT_EQ(programResources().dialogs.count(108), 1u);
    const platform::qt::DialogTemplate& dialog = programResources().dialogs.at(108);
    EXPECT_EQ(dialog.fontName, u"System");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.windowStyle, 0x80000A40u);
    EXPECT_EQ(dialog.title, u"");
    expectControls(dialog, {{1079, ControlKind::StaticText, u"Files to View", 4, 3, 100, 8},
                            {1055, ControlKind::StaticText, u"", 109, 3, 24, 8},
                            {1086, ControlKind::ListBox, u"", 4, 12, 129, 24},
                            {1088, ControlKind::EditBox, u"", 4, 38, 129, 99},
                            {1087, ControlKind::PushButton, u"&Clear", 4, 140, 37, 10},
                            {1033, ControlKind::PushButton, u"De&lete", 96, 140, 37, 10}});
    // Indexes 2 and 3 are the list box and the edit box in the table above; inserting a control
    // before them moves these checks to another control.
    const std::uint32_t listStyles = dialog.controls[2].styles;
    EXPECT_TRUE(listStyles & platform::qt::kStyleNotify);
    EXPECT_TRUE(listStyles & platform::qt::kStyleAlwaysShowScrollBar);
    // Without the sorted style, the box keeps entries in the order in which they are put in.
    EXPECT_FALSE(listStyles & platform::qt::kStyleSorted);
    EXPECT_TRUE(dialog.controls[3].styles & platform::qt::kStyleReadOnly);
}

TEST(ProgramResources, AboutBoxFixedTexts)
{
    ASSERT_EQ(programResources().dialogs.count(109), 1u);
    const platform::qt::DialogTemplate& dialog = programResources().dialogs.at(109);
    EXPECT_EQ(dialog.fontName, u"Tahoma");
    EXPECT_EQ(dialog.pointSize, 12);
    EXPECT_EQ(dialog.windowStyle, 0x80000040u);
    ASSERT_EQ(dialog.controls.size(), 11u);
    // Covers six of the eleven controls. They are looked up by id, so they may move within the
    // dialog without failing the test.
    const std::pair<int, std::u16string> fixed[] = {{130, u"130"},      {1064, u"Lumera"},
                                                    {40013, u"Version"}, {20009, u"1.0"},
                                                    {20003, u"2010"},    {20010, u"Produced"}};
    for (const auto& [id, text] : fixed) {
        SCOPED_TRACE(id);
        const auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                        [id = id](const auto& c) { return c.id == id; });
        ASSERT_NE(found, dialog.controls.end());
        EXPECT_EQ(found->text, text);
    }
    // This check does depend on position: the icon has to be the first control.
    EXPECT_EQ(dialog.controls[0].kind, ControlKind::Icon);
}

TEST(ProgramResources, StringTable)
{
    // The whole map is compared, so an added, missing or renumbered string fails just as a changed
    // text does. The numbers run from 113 to 131 without 114.
    const std::map<int, std::u16string> expected = {
        {113, u"Lumera"},
        {115, u"Information"},
        {116, u"The required file is not available."},
        {117, u"Unable to locate help file."},
        {118, u"Error"},
        {119, u"Failed to start help."},
        {120, u"Converting\u2026"},
        {121, u"No text could be read from this file."},
        {122, u"This file could not be converted:"},
        {123, u"Filter by name (Ctrl+F)"},
        {124, u"Open"},
        {125, u"Open Containing Folder"},
        {126, u"Copy Path"},
        {127, u"Remove from List"},
        {128, u"%1 files listed, %2 waiting"},
        {129, u"Waiting to be converted"},
        {130, u"No program could open this file."},
        {131, u"The online help could not be opened. Please visit"}};
    EXPECT_EQ(programResources().strings, expected);
    // Strings and icons are numbered separately: 130 is a string above and an icon here.
    EXPECT_EQ(programResources().iconFiles.count(130), 1u);
}

TEST(ResourceScript, ErrorsNameTheLine)
{
    struct Case {
        const char* script;
        std::string error;
    };
    const Case cases[] = {
        {"MENU 1\n  POPUP \"A\"\n", "line 2: block without END"},
        {"STRINGTABLE\n  x \"A\"\nEND\n", "line 2: expected a number, found \"x\""},
        {"\n# comment\nDIALOG 5 STYLE 0x1 FONT 8 \"S\" CAPTION \"\"\n  SLIDER 1 \"\" 0 0 1 1\nEND\n",
         "line 4: unknown control kind SLIDER"},
        {"STRINGTABLE\n  1 \"open\nEND\n", "line 2: text without its closing quote"},
        {"ACCELERATORS 3\n", "line 1: unknown statement ACCELERATORS"},
        {"DIALOG 5 STYLE 0x1 FONT 8 \"S\"\n", "line 1: the statement ends too early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ResourceScriptResult result = parseResourceScript(c.script);
        EXPECT_FALSE(result.resources.has_value());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ResourceScript, QuotesAndNonAsciiTexts)
{
    // Inside a quoted text, two quotes stand for one. The bytes C3 A9 are one character in UTF-8
    // and have to come out as the single unit U+00E9.
    const ResourceScriptResult result =
        parseResourceScript("STRINGTABLE\n  7 \"say \"\"hi\"\" \xC3\xA9t\xC3\xA9\"\nEND\n");
    ASSERT_TRUE(result.resources.has_value()) << result.error;
    EXPECT_EQ(result.resources->strings.at(7), u"say \"hi\" \u00E9t\u00E9");
}

}  // namespace
}  // namespace lumera::shell
