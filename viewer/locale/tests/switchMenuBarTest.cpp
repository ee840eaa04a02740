/*
 * Checks when switching the language makes a new menu bar and what it leaves in the shared
 * language state. The recording host notes the numbers asked for and can be told to fail; the
 * tests compare that list with the state afterwards. The state outlives a single test, so the
 * fixture resets it around each one.
 */
#include "viewer/locale/languageChange.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumera::locale {
namespace {

class NoMenu final : public TranslationMenu {
public:
    bool setFirstEntryText(const std::u16string&) override { return true; }
};

// A host that records the menu bars asked for and makes them unless told otherwise.
class MenuBarHost final : public LocaleHost {
public:
    std::vector<int> requested;
    bool canMake = true;

    platform::Files* files() override { return nullptr; }
    std::u16string installFolder() override { return {}; }
    // The number is recorded before the outcome is decided, so a failed attempt shows in the list
    // as well. A null pointer tells the caller that no bar was made.
    std::shared_ptr<TranslationMenu> createMenuBar(int menuResource) override
    {
        requested.push_back(menuResource);
        return canMake ? std::make_shared<NoMenu>() : nullptr;
    }
    void setControlText(int, const std::u16string&) override {}
    void repaintMainWindow() override {}
    void repaint(platform::qt::Window&) override {}
    void showMessage(platform::qt::Window&, const std::u16string&, const std::u16string&) override {}
    void openWithDefaultAction(platform::qt::Window&, const std::u16string&,
                               std::function<void(platform::qt::Window&)>) override {}
};

class SwitchMenuBar : public testing::Test {
protected:
    // Reset before and after, so that neither the order of these tests nor other tests in the same
    // program can matter.
    void SetUp() override { languageState() = LanguageState(); }
    void TearDown() override { languageState() = LanguageState(); }
    MenuBarHost host;
};

TEST_F(SwitchMenuBar, EnglishIsMenu107AndTheShownMenuIsNotMadeAgain)
{
    EXPECT_FALSE(switchMenuBar(host, "ENG"));  // 107 is shown from the start
    EXPECT_TRUE(switchMenuBar(host, "Fre"));
    EXPECT_FALSE(switchMenuBar(host, "fre"));
    EXPECT_TRUE(switchMenuBar(host, "eng"));
    EXPECT_TRUE(switchMenuBar(host, "zulu"));
    // Three bars for five calls: "ENG" and the second "fre" name the menu already shown and ask
    // for nothing.
    EXPECT_EQ(host.requested, (std::vector<int>{53500, 107, 64200}));
    EXPECT_EQ(languageState().currentMenuId, 64200);
}

TEST_F(SwitchMenuBar, AnUnknownCodeOrAFailedBarChangesNothing)
{
    ASSERT_TRUE(switchMenuBar(host, "deu"));
    // Holding the pointer lets the test see that the very same menu object is kept, not an equal
    // new one.
    const std::shared_ptr<TranslationMenu> german = languageState().translationMenu;
    EXPECT_FALSE(switchMenuBar(host, "xx"));
    host.canMake = false;
    EXPECT_FALSE(switchMenuBar(host, "fre"));
    EXPECT_EQ(languageState().currentMenuId, 54200);
    EXPECT_EQ(languageState().translationMenu, german);
    // "xx" has no menu number and never reaches the host, while "fre" does and fails. The state
    // still names German's 54200, so it must be changed only after the bar has been made.
    EXPECT_EQ(host.requested, (std::vector<int>{54200, 53500}));
}

}  // namespace
}  // namespace lumera::locale
